// The application object of the Qt backend. Its notify is where every key-down of a dialog or
// of one of its controls meets the dialog's PreTranslateMessage before Qt dispatches it. SIGTERM
// and SIGHUP (the desktop session ending, a service manager stopping the program) end the session
// as the system's logout does on Windows: the handler only writes a byte into a pipe, whose read
// end the UI thread watches.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTranslator>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <memory>

#include "ui/dialogkit/application.h"
#include "ui/dialogkit/dialog.h"
#include "ui/dialogkit/peer.h"
#include "ui/dialogkit/qt/qt_widgets.h"
#include "ui/dialogkit/types.h"

namespace dialogkit {

namespace {

// Shift+F10 asks for the focused control's context menu, as the Menu key does (and as both do on
// Windows); Qt itself knows only the Menu key.
bool IsShiftF10(const QKeyEvent& key) {
    return key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

// The context menu asked for from the keyboard, at the text cursor where the control has one.
void AskForContextMenu(QWidget& widget) {
    QRect cursor = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QPoint at = cursor.isValid() && widget.rect().contains(cursor.center()) ? cursor.center() : widget.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &event);
}

// The pipe's write end, for the signal handler.
volatile std::sig_atomic_t signalPipeWriteEnd = -1;

extern "C" void OnSessionSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // Nothing more can be done in a handler; a full pipe has a byte waiting already.
    [[maybe_unused]] ssize_t written = ::write(signalPipeWriteEnd, &byte, 1);
    errno = savedErrno;
}

constexpr int kSessionSignals[] = {SIGTERM, SIGHUP};

// SIGTERM and SIGHUP, from their handler to EndSession on the UI thread.
class SessionSignals {
public:
    SessionSignals() {
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        signalPipeWriteEnd = pipe_[1];
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char bytes[16];
            while (::read(pipe_[0], bytes, sizeof bytes) > 0) {}
            EndSession();
        });
        struct sigaction action {};
        action.sa_handler = OnSessionSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kSessionSignals); ++i)
            ::sigaction(kSessionSignals[i], &action, &saved_[i]);
        installed_ = true;
    }
    ~SessionSignals() {
        if (installed_) {
            for (std::size_t i = 0; i < std::size(kSessionSignals); ++i)
                ::sigaction(kSessionSignals[i], &saved_[i], nullptr);
        }
        notifier_.reset();
        signalPipeWriteEnd = -1;
        for (int fd : pipe_)
            if (fd >= 0) ::close(fd);
    }
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

private:
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction saved_[std::size(kSessionSignals)]{};
    bool installed_ = false;
};

class DialogApplication : public QApplication {
public:
    DialogApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (auto* window = dynamic_cast<qt::DialogWidget*>(widget->window())) {
                auto* key = static_cast<QKeyEvent*>(event);
                Message message;
                message.kind = Message::KeyDown;
                message.key = qt::VirtualKeyFromQt(key->key());
                message.controlId = window->ControlIdOf(widget);
                QPointer<QWidget> target = widget;
                if (DispatchKeyDown(window->Dialog(), message)) return true;
                if (!target) return true;
                if (IsShiftF10(*key)) {
                    AskForContextMenu(*widget);
                    return true;
                }
            }
        }
        return QApplication::notify(receiver, event);
    }
};

}  // namespace

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {
        // The windows are Japanese whatever the system's language: Qt's own texts too (the
        // context menus of the edit boxes). Without the catalogue they stay English.
        if (qtTexts.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&qtTexts);
        }
    }
    DialogApplication app;
    QTranslator qtTexts;
    SessionSignals sessionSignals;  // after the application: its notifier needs it
};

Application::Application(int& argc, char** argv, std::string appName) : impl_(std::make_unique<Impl>(argc, argv)) {
    detail::SetAppName(std::move(appName));
}

Application::~Application() = default;

namespace qt {

int VirtualKeyFromQt(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // the same ASCII codes
    }
    return 0;
}

int QtKeyFromVirtualKey(int virtualKey) {
    switch (virtualKey) {
        case VK_RETURN: return Qt::Key_Return;
        case VK_ESCAPE: return Qt::Key_Escape;
        case VK_TAB: return Qt::Key_Tab;
        case VK_SPACE: return Qt::Key_Space;
        case VK_LEFT: return Qt::Key_Left;
        case VK_UP: return Qt::Key_Up;
        case VK_RIGHT: return Qt::Key_Right;
        case VK_DOWN: return Qt::Key_Down;
        default: break;
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F1 + 23) return Qt::Key_F1 + (virtualKey - VK_F1);
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        return virtualKey;
    }
    return Qt::Key_unknown;
}

}  // namespace qt
}  // namespace dialogkit
