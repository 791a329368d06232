// Template fonts and dialog units.
#include <QFontDatabase>
#include <cmath>

#include "ui/dialogkit/qt/qt_widgets.h"

namespace dialogkit::qt {

QFont TemplateFont(std::string_view faceName, int pointSize) {
    // "MS UI Gothic" and "MS Shell Dlg" (which a Japanese system resolves to MS UI Gothic) are
    // proportional Gothic faces; IPAPGothic is the installed one closest to them.
    QString face = ToQString(faceName);
    if (face == "MS UI Gothic" || face == "MS Shell Dlg" || face == "MS Shell Dlg 2") {
        face = QFontDatabase::hasFamily("IPAPGothic") ? "IPAPGothic" : "IPAGothic";
    }
    QFont font(face);
    // Points at the Windows logical resolution of 96 pixels per inch, rounded as MulDiv rounds.
    font.setPixelSize(static_cast<int>(std::lround(pointSize * 96.0 / 72.0)));
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

}  // namespace dialogkit::qt
