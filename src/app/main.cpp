// qvtrawlix: the desktop file-search tool.
#include "app/CTrawlixDlgApp.h"

int main(int argc, char** argv) {
    CTrawlixDlgApp app(argc, argv);
    return app.InitInstance();
}
