// The Qt window of a CDialog, built from its template: controls placed by dialog units converted
// from the template font's average character width and height, as Windows places them.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "resources/app_icon.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/qt/qt_control_peer.h"
#include "ui/dialogkit/qt/qt_controls.h"
#include "ui/dialogkit/qt/qt_widgets.h"
#include "ui/dialogkit/types.h"

namespace dialogkit::qt {

namespace res = varnok::resources;

namespace {

// A drop-down list that tells its dialog before its list opens, as CBN_DROPDOWN does on Windows.
class DropDownComboBox : public QComboBox {
public:
    // The dialog is held by reference and must outlive the box. `controlId` is the id passed back
    // to the dialog when the list opens.
    DropDownComboBox(CDialog& dialog, int controlId, QWidget* parent)
        : QComboBox(parent), dialog_(dialog), controlId_(controlId) {}

    // The list opens at least as wide as its widest item, as Windows' CB_SETDROPPEDWIDTH lets a
    // list be wider than its box.
    void showPopup() override {
        // The dialog hears of the drop-down first, so items its handler adds now are counted in
        // the width measured below.
        dialog_.OnDropDown(controlId_);
        int widest = 0;
        // Pixel width of the widest item text in the box's own font; 0 for an empty list.
        for (int i = 0; i < count(); ++i) widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
        // The view's frame on both sides plus four focus-frame margins. For example, a frame of 1
        // and a margin of 2 give 2 + 8 = 10.
        const int frame =
            2 * view()->frameWidth() + 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
        // This is a lower bound only. With a widest item of 120, a frame of 10 and a scroll bar of
        // 16, the list opens at least 120 + 10 + 16 + 8 = 154 pixels wide.
        view()->setMinimumWidth(widest + frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 8);
        QComboBox::showPopup();
    }

protected:
    // The frame and arrow are drawn by the style as usual. Only the label's text is swapped for
    // the elided text from `ComboShownText`.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The text is replaced after the complex control is drawn and before the label, so only
        // the label sees the shortened string.
        option.currentText = ComboShownText(*this);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    CDialog& dialog_;
    int controlId_;
};

}  // namespace

// The rectangle the style gives to the text of a combo in this widget's state. Besides `initFrom`,
// only the editable flag is filled in.
QRect ComboTextRect(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
}

// Middle elision keeps both the start and the end of a long item and fits it to the text
// rectangle's width.
QString ComboShownText(const QComboBox& combo) {
    return combo.fontMetrics().elidedText(combo.currentText(), Qt::ElideMiddle, ComboTextRect(combo).width());
}

// With `CustomizeWindowHint`, only the hinted title, system menu and close button are shown, so
// the window has no minimise or maximise button.
DialogWidget::DialogWidget(CDialog& dialog, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      dialog_(dialog) {}

// Walks up from `widget` through its parents, stopping before the dialog window. It returns the
// first control id property found, so an inner child of a control maps to that control. It returns
// 0 for the window itself or for a widget outside any control.
int DialogWidget::ControlIdOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget()) {
        QVariant id = w->property(kControlIdProperty);
        if (id.isValid()) return id.toInt();
    }
    return 0;
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // The close box is IDCANCEL; the window goes away only when the modal loop ends.
    event->ignore();
    RequestClose(dialog_);
}

namespace {

// Builds one icon with a pixmap for each image size the resource provides, copying the ARGB value
// of each pixel in turn.
QIcon ApplicationQIcon() {
    QIcon icon;
    for (const auto& image : res::ApplicationIcon()) {
        QImage picture(image.size, image.size, QImage::Format_ARGB32);
        for (int y = 0; y < image.size; ++y) {
            for (int x = 0; x < image.size; ++x) picture.setPixel(x, y, image.Argb(x, y));
        }
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

// Owns the dialog window and, through it, every control widget. It keeps the control peers by id
// and the widgets by template row, because statics with `IDC_STATIC` have a widget but no peer.
class QtDialogPeer : public detail::DialogPeer {
public:
    QtDialogPeer(CDialog& dialog, const res::DialogTemplate& t, CDialog* owner) : dialog_(dialog), template_(t) {
        QWidget* ownerWidget = owner != nullptr ? WindowWidget(*owner) : nullptr;
        window_ = new DialogWidget(dialog, ownerWidget);
        // Window modality blocks input only to the owner's window, not to the whole application.
        if (ownerWidget != nullptr) window_->setWindowModality(Qt::WindowModal);
        window_->setWindowTitle(ToQString(t.caption));
        QFont font = TemplateFont(t.fontFace, t.fontPointSize);
        window_->setFont(font);
        QFontMetrics metrics(font);
        // The average character width as Windows computes the dialog base unit, and the height.
        int alphabet = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // For example, an alphabet 338 pixels wide gives 338 / 26 = 13, then (13 + 1) / 2 = 7.
        baseX_ = (alphabet / 26 + 1) / 2;
        // The vertical unit is the font's full line height.
        baseY_ = metrics.height();
        // The dialog keeps its template size and cannot be resized.
        window_->setFixedSize(PixelsX(t.cx), PixelsY(t.cy));
        // The focus chain holds every control that can take the focus, in template order; Tab
        // stops at those that are tab stops at the time (a radio group's stop moves).
        QWidget* previousInChain = nullptr;
        // The row of the latest `WS_GROUP` control. Radio buttons are grouped by this key, so
        // radios that come before any `WS_GROUP` row share the null key.
        const res::ControlTemplate* groupStart = nullptr;
        for (const auto& control : t.controls) {
            if (control.style & res::WS_GROUP) groupStart = &control;
            QWidget* widget = CreateControl(control, groupStart);
            // Width comes from the template. Height comes from `ControlHeight`, which differs from
            // the template for drop-down lists.
            widget->setGeometry(
                PixelsX(control.x), PixelsY(control.y), PixelsX(control.cx), ControlHeight(control, widget));
            // Statics and group boxes (`NoFocus`) stay out of the chain. Click-focus controls stay
            // in it so they can later become tab stops.
            if (widget->focusPolicy() != Qt::NoFocus) {
                // Each `setTabOrder` call links the previous focusable control to this one, so the
                // chain follows template order.
                if (previousInChain != nullptr) QWidget::setTabOrder(previousInChain, widget);
                previousInChain = widget;
            }
        }
        // Sets the default-button look before any focus change has happened.
        UpdateDefaultLook();
        // The window is the connection's context, so the connection ends when the window is
        // deleted in the destructor. It fires on every focus change in the application, including
        // changes in other windows.
        QObject::connect(
            qApp, &QApplication::focusChanged, window_, [this](QWidget*, QWidget*) { UpdateDefaultLook(); });
    }

    // Deleting the window deletes every control widget parented to it. If the window is already
    // gone, `data()` is null and the delete does nothing.
    ~QtDialogPeer() override { delete window_.data(); }

    // Null for an unknown id and for `IDC_STATIC` rows, which get no peer.
    detail::ControlPeer* Control(int controlId) override {
        auto it = controls_.find(controlId);
        return it == controls_.end() ? nullptr : it->second.get();
    }
    std::string Caption() const override { return ToUtf8(window_->windowTitle()); }
    void SetCaption(std::string_view text) override { window_->setWindowTitle(ToQString(text)); }
    void SetApplicationIcon() override { window_->setWindowIcon(ApplicationQIcon()); }

    // If `EndModal` ran before this call, the stored result is returned without the window ever
    // being shown. The window is centred before it is shown, and focus is set after activation.
    int RunModal(bool focusFirstTabStop) override {
        if (ended_) return result_;
        Centre();
        window_->show();
        window_->raise();
        window_->activateWindow();
        if (focusFirstTabStop) FocusFirstTabStop();
        QPointer<DialogWidget> window = window_;
        CDialog* dialog = &dialog_;
        // A zero-delay timer runs once this loop starts processing events, so the dialog is told
        // after the window is up. The QPointer check skips the call if the window has been deleted
        // by then.
        QTimer::singleShot(0, window_, [window, dialog] {
            if (window) detail::NotifyDialogShown(*dialog);
        });
        // A local loop that `EndModal` exits through `loop_`; `DialogExec` marks it as a dialog's
        // loop.
        QEventLoop loop;
        loop_ = &loop;
        // `EndModal` may already have run while the window was being shown or focused. In that
        // case there is no loop to wait for.
        if (!ended_) loop.exec(QEventLoop::DialogExec);
        loop_ = nullptr;
        // The window is only hidden here, not deleted; the destructor deletes it. The pointer may
        // be null if the window was destroyed during the loop.
        if (window_) window_->hide();
        return result_;
    }
    // `ended_` makes a later `RunModal` return at once. `RunModal` returns `result_`, not the
    // loop's exit code.
    void EndModal(int result) override {
        ended_ = true;
        result_ = result;
        if (loop_ != nullptr) loop_->exit(result);
    }
    bool IsShown() const override { return window_ && window_->isVisible(); }
    bool IsActive() const override { return window_ && window_->isActiveWindow(); }
    // 0 when nothing in the window has focus or when focus is not inside a control.
    int FocusedControlId() const override {
        QWidget* focus = window_->focusWidget();
        return focus != nullptr ? window_->ControlIdOf(focus) : 0;
    }
    // The first control that is a tab stop now: a radio group's checked button, not
    // necessarily the template's first.
    void FocusFirstTabStop() override {
        // Template order is followed here, not the focus chain. Each row already has an entry in
        // `widgets_` from the constructor.
        for (const auto& control : template_.controls) {
            QWidget* widget = widgets_[&control];
            // `StrongFocus` includes `TabFocus` and `ClickFocus` does not, so radio buttons that
            // are not the group's stop right now are skipped.
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->isHidden()) {
                widget->setFocus(Qt::TabFocusReason);
                // As the Windows dialog manager does, the box's whole text is selected, so that
                // typing replaces the start value. Qt selects on a focus-in by Tab itself, but a
                // window that is not active yet (it has only just been shown) gets no focus-in
                // now, and the one it gets on activation does not select.
                if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
                return;
            }
        }
    }
    // Renders the window's widgets into a pixmap and returns false when the PNG cannot be written.
    bool SaveImage(const std::string& pngPath) override {
        return window_->grab().save(QString::fromStdString(pngPath), "PNG");
    }
    int ClientWidth() const override { return window_->width(); }
    int ClientHeight() const override { return window_->height(); }
    // Coordinates are relative to the dialog's client area. For an unknown id, all four values are
    // 0, taken from an empty `QRect`.
    void ControlGeometry(int controlId, int& x, int& y, int& width, int& height) const override {
        auto it = controls_.find(controlId);
        QRect r = it == controls_.end() ? QRect() : it->second->Widget()->geometry();
        x = r.x();
        y = r.y();
        width = r.width();
        height = r.height();
    }

    DialogWidget* Window() const { return window_; }
    // Looks a widget up by its position in the template, so `IDC_STATIC` rows can be reached as
    // well. Returns null for an index out of range.
    QWidget* TemplateWidget(std::size_t templateIndex) const {
        if (templateIndex >= template_.controls.size()) return nullptr;
        auto it = widgets_.find(&template_.controls[templateIndex]);
        return it == widgets_.end() ? nullptr : it->second;
    }

private:
    // Both functions round to the nearest pixel. With `baseX_` 7, 10 units give (70 + 2) / 4 = 18.
    // With `baseY_` 16, 14 units give (224 + 4) / 8 = 28.
    int PixelsX(int du) const { return (du * baseX_ + 2) / 4; }
    int PixelsY(int du) const { return (du * baseY_ + 4) / 8; }

    // For example, `cy` 60 with `baseY_` 16 gives 120 pixels. With a closed box of 24 and items of
    // 18, (120 − 24) / 18 = 5 visible items. `max` keeps at least one when the template is shorter
    // than the closed box.
    int ControlHeight(const res::ControlTemplate& control, QWidget* widget) const {
        // A drop-down list's template height is the height of its open list; the closed box is
        // as tall as its font needs.
        if (control.kind == res::ControlKind::ComboBox) {
            // `CreateControl` makes a `DropDownComboBox` for every ComboBox row.
            auto* combo = static_cast<QComboBox*>(widget);
            int closed = combo->sizeHint().height();
            int itemHeight = QFontMetrics(window_->font()).height() + 2;
            combo->setMaxVisibleItems(std::max(1, (PixelsY(control.cy) - closed) / itemHeight));
            return closed;
        }
        return PixelsY(control.cy);
    }

    // Every widget is created with the dialog window as parent, so the window owns it and deletes
    // it.
    QWidget* CreateControl(const res::ControlTemplate& control, const res::ControlTemplate* groupStart) {
        QWidget* widget = nullptr;
        QString text = ToQString(control.text);
        const std::uint32_t style = control.style;
        switch (control.kind) {
            case res::ControlKind::Static: {
                auto* label = new QLabel(text, window_);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                // Wrapping keeps long text within the template's width, as a left-aligned static
                // does.
                label->setWordWrap(true);
                widget = label;
                break;
            }
            case res::ControlKind::Edit:
                if (style & res::ES_MULTILINE) {
                    auto* edit = new QPlainTextEdit(window_);
                    edit->setReadOnly(style & res::ES_READONLY);
                    if (style & res::ES_READONLY) {
                        // Read-only still shows a caret that the keyboard can move and select with.
                        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
                    }
                    // `ES_AUTOHSCROLL` keeps each line unwrapped so it scrolls sideways; without
                    // it, lines wrap at the widget's width.
                    edit->setLineWrapMode((style & res::ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                                        : QPlainTextEdit::WidgetWidth);
                    edit->setVerticalScrollBarPolicy((style & res::WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                               : Qt::ScrollBarAlwaysOff);
                    edit->setHorizontalScrollBarPolicy((style & res::WS_HSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                                 : Qt::ScrollBarAlwaysOff);
                    edit->setUndoRedoEnabled(false);
                    widget = edit;
                } else {
                    // `ES_NUMBER` selects the box that refuses typed non-digits; otherwise a plain
                    // line edit is used.
                    auto* edit = (style & res::ES_NUMBER) ? new DigitsLineEdit(window_) : new QLineEdit(window_);
                    edit->setReadOnly(style & res::ES_READONLY);
                    if (style & res::ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
                    widget = edit;
                }
                break;
            case res::ControlKind::Button: widget = CreateButton(control, groupStart, text); break;
            case res::ControlKind::ListView: {
                // A report view: rows under column headers, whole rows selected, nothing to edit.
                auto* list = new QTreeWidget(window_);
                list->setRootIsDecorated(false);
                list->setItemsExpandable(false);
                list->setUniformRowHeights(true);
                list->setAllColumnsShowFocus(true);
                list->setSortingEnabled(false);
                list->setEditTriggers(QAbstractItemView::NoEditTriggers);
                list->setSelectionBehavior(QAbstractItemView::SelectRows);
                list->setSelectionMode((style & res::LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                                    : QAbstractItemView::ExtendedSelection);
                list->setFrameShape((style & res::WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
                widget = list;
                break;
            }
            case res::ControlKind::ComboBox: {
                auto* combo = new DropDownComboBox(dialog_, control.id, window_);
                // A drop-down list: the user only picks items. `NoInsert` keeps any typed text out
                // of the list.
                combo->setEditable(false);
                combo->setInsertPolicy(QComboBox::NoInsert);
                widget = combo;
                break;
            }
        }
        // `ControlIdOf` reads this property back when mapping focus to a control.
        widget->setProperty(kControlIdProperty, control.id);
        if (dialog_.HasContextMenu(control.id)) {
            // The window's own menu (WM_CONTEXTMENU) in place of the widget's standard one.
            widget->setContextMenuPolicy(Qt::CustomContextMenu);
            CDialog* dialog = &dialog_;
            const int id = control.id;
            QObject::connect(
                widget, &QWidget::customContextMenuRequested, widget, [dialog, id] { dialog->OnContextMenu(id); });
        }
        // Template tab stops take focus from both Tab and the mouse. Statics and group boxes never
        // take focus. Any other control takes it by click only.
        if (style & res::WS_TABSTOP) {
            widget->setFocusPolicy(Qt::StrongFocus);
        } else if (control.kind == res::ControlKind::Static ||
                   (control.kind == res::ControlKind::Button && (style & res::BS_TYPEMASK) == res::BS_GROUPBOX)) {
            widget->setFocusPolicy(Qt::NoFocus);
        } else {
            widget->setFocusPolicy(Qt::ClickFocus);
        }
        // This runs after the policy above on purpose. `Add` calls `UpdateTabStops`, which sets
        // each radio's policy from the group's checked state and overrides the one just set.
        if (auto* radio = dynamic_cast<GroupRadioButton*>(widget)) {
            radioGroups_[groupStart].Add(radio, style & res::WS_TABSTOP);
        }
        if (style & res::WS_DISABLED) widget->setEnabled(false);
        if (control.kind == res::ControlKind::Button && (style & res::BS_TYPEMASK) == res::BS_GROUPBOX) {
            // Controls are created in template order, so later ones lie on top. Lowering the group
            // box keeps controls that came before it visible too.
            widget->lower();  // behind the controls it frames
        }
        widgets_[&control] = widget;
        // Several rows may share `IDC_STATIC`, so they get no peer. For any other id that repeats,
        // the later row's peer replaces the earlier one.
        if (control.id != res::IDC_STATIC) {
            controls_[control.id] = std::make_unique<QtControlPeer>(control, widget);
        }
        return widget;
    }

    QWidget* CreateButton(const res::ControlTemplate& control, const res::ControlTemplate* groupStart,
                          const QString& text) {
        const int id = control.id;
        CDialog* dialog = &dialog_;
        switch (control.style & res::BS_TYPEMASK) {
            // A group box only frames other controls; no command is connected to it.
            case res::BS_GROUPBOX: return new QGroupBox(text, window_);
            case res::BS_AUTOCHECKBOX: {
                auto* box = new QCheckBox(text, window_);
                QObject::connect(box, &QAbstractButton::clicked, box, [dialog, id] { dialog->OnCommand(id); });
                return box;
            }
            case res::BS_AUTORADIOBUTTON: {
                // A click checks this button and unchecks the others of its group (the run of
                // controls from the last WS_GROUP to the next).
                RadioGroup* group = &radioGroups_[groupStart];
                auto* radio = new GroupRadioButton(text, window_, *group);
                // The group is updated before `OnCommand`, so the handler sees the new check.
                // Arrow-key moves in `GroupRadioButton` go through `click()` and reach this same
                // handler.
                QObject::connect(radio, &QAbstractButton::clicked, radio, [dialog, id, radio, group] {
                    group->CheckOnly(radio);
                    dialog->OnCommand(id);
                });
                return radio;
            }
            // Every other button style lands here, including `BS_DEFPUSHBUTTON`, whose default
            // look `UpdateDefaultLook` manages.
            default: {
                auto* button = new DialogPushButton(text, window_);
                QObject::connect(button, &QAbstractButton::clicked, button, [dialog, id] { dialog->OnCommand(id); });
                return button;
            }
        }
    }

    // As the Windows dialog manager draws them: a push button with the focus looks like the
    // default button; while no push button has the focus, the template's default button does.
    void UpdateDefaultLook() {
        // Null whenever focus is not on one of this dialog's push buttons.
        auto* focused = dynamic_cast<DialogPushButton*>(window_->focusWidget());
        for (const auto& [control, widget] : widgets_) {
            auto* button = dynamic_cast<DialogPushButton*>(widget);
            if (button == nullptr) continue;
            bool isTemplateDefault = (control->style & res::BS_TYPEMASK) == res::BS_DEFPUSHBUTTON;
            // Focus on a push button such as Cancel gives only that button the default look. With
            // focus in an edit box, the template's `BS_DEFPUSHBUTTON` button has it.
            button->setDefault(focused != nullptr ? button == focused : isTemplateDefault);
        }
    }

    // Centres over the owner's frame when the owner is visible, and otherwise over the primary
    // screen's available area. When there is no screen, the window is left where it is.
    void Centre() {
        QWidget* parent = window_->parentWidget();
        QRect area;
        if (parent != nullptr && parent->isVisible()) {
            area = parent->frameGeometry();
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            area = screen->availableGeometry();
        }
        if (area.isValid()) {
            // The rectangle uses the window's client size, not its frame, to find the top-left
            // corner to move to.
            QRect frame(QPoint(0, 0), window_->size());
            frame.moveCenter(area.center());
            window_->move(frame.topLeft());
        }
    }

    CDialog& dialog_;
    const res::DialogTemplate& template_;
    // A QPointer because the window may be destroyed while the peer lives; `RunModal`, `IsShown`
    // and `IsActive` test it.
    QPointer<DialogWidget> window_;
    // Set once in the constructor from the template font and used by `PixelsX` and `PixelsY`.
    int baseX_ = 0, baseY_ = 0;
    std::map<int, std::unique_ptr<QtControlPeer>> controls_;
    std::map<const res::ControlTemplate*, QWidget*> widgets_;
    // One group per `WS_GROUP` start row. Radio buttons keep a reference to their group, and
    // `std::map` does not move its elements when others are inserted.
    std::map<const res::ControlTemplate*, RadioGroup> radioGroups_;
    // Non-null only while `RunModal` is waiting in its loop.
    QEventLoop* loop_ = nullptr;
    bool ended_ = false;
    // Stays −1 until `EndModal` stores a result.
    int result_ = -1;
};

}  // namespace

// Null when the dialog has no peer or its peer is not a Qt one.
QWidget* WindowWidget(CDialog& dialog) {
    auto* peer = dynamic_cast<QtDialogPeer*>(dialog.Peer());
    return peer ? peer->Window() : nullptr;
}

QWidget* TemplateControlWidget(CDialog& dialog, std::size_t templateIndex) {
    auto* peer = dynamic_cast<QtDialogPeer*>(dialog.Peer());
    return peer ? peer->TemplateWidget(templateIndex) : nullptr;
}

QWidget* ControlWidget(CDialog& dialog, int controlId) {
    auto* peer = dynamic_cast<QtDialogPeer*>(dialog.Peer());
    if (peer == nullptr) return nullptr;
    // Every control peer this file creates is a `QtControlPeer`, and an unknown id yields null.
    auto* control = static_cast<QtControlPeer*>(peer->Control(controlId));
    return control ? control->Widget() : nullptr;
}

}  // namespace dialogkit::qt

namespace dialogkit::detail {

// Each dialog gets a Qt peer whose window is built from the template at once. `owner` may be null
// for a top-level dialog.
std::unique_ptr<DialogPeer> CreateDialogPeer(CDialog& dialog, const varnok::resources::DialogTemplate& t,
                                             CDialog* owner) {
    return std::make_unique<qt::QtDialogPeer>(dialog, t, owner);
}

}  // namespace dialogkit::detail
