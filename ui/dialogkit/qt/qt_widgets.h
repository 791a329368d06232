// Qt backend internals shared by its files.
#pragma once

#include <QComboBox>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <string_view>

#include "ui/dialogkit/dialog.h"

namespace dialogkit::qt {

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// The top-level window of a CDialog. Key-downs of it and its controls reach the dialog's
// PreTranslateMessage through the application's notify (qt_application.cpp).
class DialogWidget : public QWidget {
public:
    DialogWidget(CDialog& dialog, QWidget* parent);
    CDialog& Dialog() const { return dialog_; }
    // The id of the control `widget` belongs to, 0 for the window itself.
    int ControlIdOf(const QWidget* widget) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CDialog& dialog_;
};

// The installed face and pixel size for a template's font: the Windows UI faces do not exist here
// and map to the Japanese IPA Gothic.
QFont TemplateFont(std::string_view faceName, int pointSize);

// The widget of control `controlId` of a dialog's window, or nullptr.
QWidget* ControlWidget(CDialog& dialog, int controlId);
QWidget* WindowWidget(CDialog& dialog);
// The widget of the control at `templateIndex` in template order (labels with id -1 included).
QWidget* TemplateControlWidget(CDialog& dialog, std::size_t templateIndex);

// A drop-down list's closed box: where its text stands, and the text as drawn there. A text too
// long for the box loses its middle, so that a port's "(COM<n>)" tag at the end stays in sight.
QRect ComboTextRect(const QComboBox& combo);
QString ComboShownText(const QComboBox& combo);

// Qt key <-> virtual-key code.
int VirtualKeyFromQt(int qtKey);
int QtKeyFromVirtualKey(int virtualKey);

inline const char* kControlIdProperty = "dialogkit_control_id";

}  // namespace dialogkit::qt
