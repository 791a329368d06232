// Plain QPlainTextEdit references for gui_log_bench.
#include "bench/plain_log_reference.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "ui/dialogkit/testing.h"

namespace varnok::bench {

namespace {

// When the text grows past 4 Mi characters, a flush cuts it back to about 3 Mi, so trimming
// happens once per roughly 1 Mi of growth rather than on every slice.
constexpr int kMaxCharacters = 4 * 1024 * 1024;
constexpr int kKeptCharacters = 3 * 1024 * 1024;
constexpr std::size_t kFlushBytes = 64 * 1024;
// The feeder keeps this many queued bytes once more than this plus 1 MiB is waiting unshown.
constexpr std::size_t kShowableBytes = 3 * static_cast<std::size_t>(kKeptCharacters);

// Undo is off so appended text is not recorded for undo; show() makes the widget actually lay out
// and paint under the probe.
void ConfigureLikeTheLogView(QPlainTextEdit& edit, ViewSize size) {
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setUndoRedoEnabled(false);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.resize(size.width, size.height);
    edit.show();
}

// The condition never holds, so this runs the event loop for the whole span.
void Pump(std::chrono::milliseconds span) {
    dialogkit::PumpEventsUntil([] { return false; }, span);
}

}  // namespace

// All figures stay zero when the device cannot be opened.
PlainLineRate RunPlainLineRate(const std::string& devicePath, int seconds, ViewSize size, StallProbe& probe) {
    PlainLineRate result;
    int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return result;
    // Raw mode passes CR and LF through unchanged and turns echo off, so the reader sees exactly
    // the module's bytes.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B115200);
    ::tcsetattr(fd, TCSANOW, &tio);

    auto edit = std::make_unique<QPlainTextEdit>();
    ConfigureLikeTheLogView(*edit, size);
    QPlainTextEdit* target = edit.get();
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> lines{0}, bytes{0};
    // The 100 ms poll timeout lets the thread notice `stop` within one tick; a read of 0 or an
    // error ends it early. `partial` carries an unfinished line into the next read: "ab\r\ncd"
    // posts "ab" and keeps "cd".
    std::thread reader([&] {
        std::string partial;
        char buffer[4096];
        while (!stop.load()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes += static_cast<std::size_t>(n);
            partial.append(buffer, static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t lf; (lf = partial.find('\n', start)) != std::string::npos; start = lf + 1) {
                std::size_t end = lf;
                if (end > start && partial[end - 1] == '\r') --end;
                QString line = QString::fromLatin1(partial.data() + start, static_cast<qsizetype>(end - start));
                // Queued with the widget as context: dropped should the widget go first.
                QMetaObject::invokeMethod(
                    target, [target, line] { target->appendPlainText(line); }, Qt::QueuedConnection);
                // Counts lines posted, not lines the widget has shown yet.
                ++lines;
            }
            partial.erase(0, start);
        }
    });
    probe.Start();
    const double cpu0 = ThreadCpuSeconds();
    const auto start = Clock::now();
    const char command[] = "AT+GNSSNMEA=4\r";
    [[maybe_unused]] auto w1 = ::write(fd, command, sizeof command - 1);
    Pump(std::chrono::seconds(seconds));
    result.uiCpuSeconds = ThreadCpuSeconds() - cpu0;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    probe.Stop();
    result.lines = lines.load();
    result.bytes = bytes.load();
    // "+++" ends the stream; the half-second pump lets the last queued appends run before the
    // reader stops.
    [[maybe_unused]] auto w2 = ::write(fd, "+++", 3);
    Pump(std::chrono::milliseconds(500));
    stop.store(true);
    reader.join();
    ::close(fd);
    edit.reset();
    return result;
}

PlainFlood RunPlainFlood(int seconds, ViewSize size, StallProbe& probe) {
    PlainFlood result;
    auto edit = std::make_unique<QPlainTextEdit>();
    ConfigureLikeTheLogView(*edit, size);
    QPlainTextEdit* target = edit.get();

    // Shared by the feeder thread and the queued flushes; every field is read or written under
    // `mutex`.
    struct Queue {
        std::mutex mutex;
        std::string pending;  // fed text; the part before `taken` is done
        std::size_t taken = 0;
        bool clear = false;      // older text was dropped: empty the view first
        bool scheduled = false;  // a flush is queued
    };
    auto queue = std::make_shared<Queue>();
    // The function sits behind a shared_ptr so that it can queue itself again from inside.
    auto flush = std::make_shared<std::function<void()>>();
    *flush = [queue, target, flush] {
        std::string slice;
        bool clear, more;
        {
            std::lock_guard lock(queue->mutex);
            clear = queue->clear;
            queue->clear = false;
            // Takes at most 64 KiB and, when more is waiting, shortens the slice to its last
            // newline so no line is split: with taken 0, 100 KiB pending and a newline at 65500,
            // take becomes 65501.
            std::size_t left = queue->pending.size() - queue->taken;
            std::size_t take = std::min(left, kFlushBytes);
            if (take < left) {
                std::size_t lf = queue->pending.rfind('\n', queue->taken + take - 1);
                if (lf != std::string::npos && lf >= queue->taken) take = lf + 1 - queue->taken;
            }
            slice.assign(queue->pending, queue->taken, take);
            queue->taken += take;
            // Erasing only after more than half is consumed keeps the erase cost spread over many
            // flushes.
            if (queue->taken * 2 > queue->pending.size()) {
                queue->pending.erase(0, queue->taken);
                queue->taken = 0;
            }
            more = queue->taken < queue->pending.size();
            // While `scheduled` is true the feeder queues no second flush; once this flush empties
            // the queue, the feeder's next line queues a new one.
            queue->scheduled = more;
        }
        if (clear) target->clear();
        QTextDocument* document = target->document();
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromLatin1(slice.data(), static_cast<qsizetype>(slice.size())));
        // characterCount counts the final paragraph separator as well.
        const int length = document->characterCount() - 1;
        if (length > kMaxCharacters) {
            const int cutAtLeast = length - kKeptCharacters;
            QTextBlock block = document->findBlock(cutAtLeast);
            // Cuts at a block start, moving to the next block when the found one starts before the
            // limit, so at least the excess goes and the kept text begins on a whole line.
            int cut =
                block.position() < cutAtLeast && block.next().isValid() ? block.next().position() : block.position();
            QTextCursor top(document);
            top.setPosition(cut, QTextCursor::KeepAnchor);
            top.removeSelectedText();
            // The removal shifted positions, so the cursor goes back to the end.
            cursor.movePosition(QTextCursor::End);
        }
        // Moving the cursor to the end and making it visible keeps the view scrolled to the newest
        // line.
        target->setTextCursor(cursor);
        target->ensureCursorVisible();
        if (more) QMetaObject::invokeMethod(target, *flush, Qt::QueuedConnection);
    };

    std::atomic<bool> feeding{true};
    std::atomic<long> fed{0};
    probe.Start();
    std::thread feeder([&] {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        char line[64];
        long n = 0;
        while (Clock::now() < end) {
            int length = FeedLine(line, sizeof line, n++);
            bool post = false;
            {
                std::lock_guard lock(queue->mutex);
                queue->pending.append(line, static_cast<std::size_t>(length));
                // Drops the backlog to the start of the first line after `from` and marks the view
                // to be emptied, because that older text would be cut from the view anyway.
                if (queue->pending.size() - queue->taken > kShowableBytes + (1u << 20)) {
                    // Keep what the view can still show, from the start of a line.
                    std::size_t from = queue->pending.size() - kShowableBytes;
                    queue->taken = queue->pending.find('\n', from) + 1;
                    queue->clear = true;
                }
                post = !queue->scheduled;
                queue->scheduled = true;
            }
            if (post) QMetaObject::invokeMethod(target, *flush, Qt::QueuedConnection);
        }
        fed.store(n);
        feeding.store(false);
    });
    // Returns once the feeder has stopped feeding, or after 60 s beyond the feeding span.
    dialogkit::PumpEventsUntil([&] { return !feeding.load(); }, std::chrono::seconds(seconds + 60));
    feeder.join();
    result.fed = fed.load();
    char lastLine[64];
    // Rebuilds the text of the last fed line so the wait below can recognise it.
    FeedLine(lastLine, sizeof lastLine, result.fed - 1);
    const QString last = QString::fromLatin1(lastLine).trimmed();
    // The text ends with a line break, so the document's last block is empty and the last line fed
    // is the block before it.
    dialogkit::PumpEventsUntil([&] { return target->document()->lastBlock().previous().text() == last; },
                               std::chrono::seconds(120));
    probe.Stop();

    QTextDocument* document = target->document();
    // The same empty trailing block is left out of the count.
    result.kept = static_cast<std::size_t>(document->blockCount() - 1);
    result.first = FeedLineNumber(document->firstBlock().text().toStdString());
    bool consecutive = result.kept > 0;
    long expected = result.first;
    // Walks every block but the empty last one, checking that the numbers rise by one from
    // `first`; afterwards `expected` must equal `fed`, so the last kept line is the last line fed.
    for (QTextBlock block = document->firstBlock(); block.isValid() && block.next().isValid(); block = block.next()) {
        consecutive &= FeedLineNumber(block.text().toStdString()) == expected++;
    }
    result.consecutive = consecutive && expected == result.fed;
    edit.reset();
    *flush = nullptr;  // ends the cycle between the function and its own capture
    return result;
}

}  // namespace varnok::bench
