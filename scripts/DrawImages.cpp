// Draws the main dialog's button images and the window icon into res/img; run once through
// scripts/draw-images.sh, and the images it writes are committed.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdio>

namespace {

// The fill is needed because a new QImage holds uninitialised pixels; callers that name no colour
// start from full transparency.
QImage Canvas(int w, int h, QColor fill = Qt::transparent) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void Magnifier(QPainter& p, QPointF centre, qreal radius, qreal width, QColor rim, QColor glass) {
    p.setBrush(glass);
    p.setPen(QPen(rim, width));
    p.drawEllipse(centre, radius, radius);
    // The point (d, d) from the centre lies on the rim at 45 degrees, down and right. For centre
    // 6.5 and radius 4.2, d is about 2.97, so the handle runs from 9.47 to 13.33 on both axes; its
    // round cap adds 1.36 and still fits a canvas of 16.
    const qreal d = radius / std::sqrt(2.0);
    p.setPen(QPen(rim, width * 1.7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(d, d), centre + QPointF(d * 2.3, d * 2.3));
}

void RoundSign(QPainter& p, QRectF box, QColor colour, bool bPlus) {
    QRadialGradient shade(box.center() - QPointF(box.width() / 5, box.height() / 5), box.width());
    shade.setColorAt(0, colour.lighter(140));
    shade.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(shade);
    p.drawEllipse(box);
    p.setPen(QPen(Qt::white, box.width() / 6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    // In a box of 14 an arm is 3.64 long and its round cap adds 1.17, so the bar ends inside the
    // disc's radius of 7.
    const qreal arm = box.width() * 0.26;
    p.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
    if (bPlus)
        p.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
}

QImage NewSearch() {
    QImage image = Canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Magnifier(p, {6.5, 6.5}, 4.2, 1.6, QColor(40, 90, 160), QColor(200, 225, 250, 200));
    // The sign comes last because it overlaps the lens at the upper right.
    RoundSign(p, QRectF(9, 0.5, 6.5, 6.5), QColor(40, 160, 70), true);
    return image;
}

QImage Sign(QColor colour, bool bPlus) {
    QImage image = Canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    RoundSign(p, QRectF(1, 1, 14, 14), colour, bPlus);
    return image;
}

QImage FindStart() {
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Magnifier(p, {13, 13}, 9, 3, QColor(35, 80, 150), QColor(190, 220, 250, 220));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // glint runs from 100 to 170 degrees, at the upper left of the lens.
    p.drawArc(QRectF(7, 7, 12, 12), 100 * 16, 70 * 16);
    return image;
}

QImage Setting() {
    QImage image = Canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(8, 8);
    QPainterPath gear;
    for (int k = 0; k < 8; ++k) {
        const qreal a = k * M_PI / 4;
        const QPointF tip(std::cos(a) * 7.2, std::sin(a) * 7.2);
        // A tooth reaches inwards to 5.5 (7.2 less 1.7), just under the body's radius of 5.6, so
        // the two join without a gap.
        gear.addEllipse(tip, 1.7, 1.7);
    }
    gear.addEllipse(QPointF(0, 0), 5.6, 5.6);
    // Under the default odd-even rule the overlaps of teeth and body would become holes.
    // simplified() then merges the circles into one outline, so that the pen draws no lines inside
    // the gear.
    gear.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 2.2, 2.2);
    p.setPen(QPen(QColor(70, 70, 80), 0.8));
    p.setBrush(QColor(130, 135, 150));
    p.drawPath(gear.simplified().subtracted(hole));
    return image;
}

QImage Donate() {
    // This image is saved as a BMP without alpha, so the corners outside the rounded button need
    // an opaque colour.
    QImage image = Canvas(136, 50, QColor(239, 239, 239));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 50);
    fill.setColorAt(0, QColor(255, 214, 92));
    fill.setColorAt(1, QColor(240, 160, 40));
    p.setPen(QPen(QColor(190, 120, 20), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 1.5, 133, 47), 9, 9);
    QPainterPath heart;
    heart.moveTo(24, 37);
    // The left lobe goes from the lower tip to the notch at (24, 18) and the right one returns;
    // their control points mirror each other about x = 24.
    heart.cubicTo(6, 25, 12, 10, 24, 18);
    heart.cubicTo(36, 10, 42, 25, 24, 37);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 40, 60));
    p.drawPath(heart);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(90, 50, 0));
    p.drawText(QRectF(44, 0, 88, 50), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Donate"));
    return image;
}

QImage Icon() {
    QImage image = Canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 105, 20), 2));
    p.setBrush(QColor(245, 190, 70));
    p.drawRoundedRect(QRectF(4, 14, 40, 8), 2, 2);
    p.setBrush(QColor(252, 210, 100));
    // The folder's body covers the lower part of the shape before it, leaving a tab from y = 14 to
    // 19.
    p.drawRoundedRect(QRectF(4, 19, 50, 34), 3, 3);
    Magnifier(p, {38, 34}, 13, 4.5, QColor(30, 70, 140), QColor(200, 228, 252, 230));
    return image;
}

bool Save(const QImage& image, const QString& folder, const char* name) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    const bool bBmp = path.endsWith(QLatin1String(".bmp"));
    // QImage picks the file format from the suffix of the path. It does not create a missing
    // folder; the save then fails and is reported.
    const bool ok = (bBmp ? image.convertToFormat(QImage::Format_RGB32) : image).save(path);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write",
                 path.toLocal8Bit().constData());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing text with QPainter needs a QGuiApplication, so it is created before any image.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("res/img");
    bool ok = Save(NewSearch(), folder, "NewSearch.png");
    // Save stands before "&& ok" so that it still runs after an earlier failure; one failed image
    // does not keep the others from being written.
    ok = Save(Sign(QColor(40, 160, 70), true), folder, "Add.png") && ok;
    ok = Save(Sign(QColor(210, 55, 50), false), folder, "Del.png") && ok;
    ok = Save(FindStart(), folder, "FindStart.png") && ok;
    ok = Save(Setting(), folder, "Setting.png") && ok;
    ok = Save(Donate(), folder, "Donate.bmp") && ok;
    ok = Save(Icon(), folder, "Icon.png") && ok;
    return ok ? 0 : 1;
}
