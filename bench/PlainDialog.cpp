// The peer of the start-up benchmark: a plain Qt dialog with a few buttons, built with the same
// compiler, flags and Qt as the tool, started the same way.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Plain dialog"));
    dialog.resize(360, 540);
    auto* pLabel = new QLabel(QStringLiteral("Search Path"), &dialog);
    pLabel->setGeometry(12, 12, 200, 20);
    auto* pEdit = new QLineEdit(&dialog);
    pEdit->setGeometry(12, 36, 336, 24);
    const char* const captions[] = {"New Search", "Add", "Delete", "Search", "Result", "Close"};
    int nTop = 72;
    for (const char* szCaption : captions) {
        auto* pButton = new QPushButton(QString::fromLatin1(szCaption), &dialog);
        pButton->setGeometry(12, nTop, 120, 28);
        nTop += 36;
    }
    return dialog.exec();
}
