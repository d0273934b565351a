#include "StartupBench.h"

#include "BenchTable.h"
#include "Measure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kMapTimeoutMs = 20000;

struct Program
{
    const char* what;
    std::vector<std::string> argv;
};

// A display server of the case's own, the number it chose read from its -displayfd.
class PrivateDisplay
{
public:
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // A black root: a window mapped but not yet painted shows it, so its first paint can be seen.
        m_server.start(xvfb,
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                QStringLiteral("-br") });
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return false;
        m_name = QByteArray(":").append(number.trimmed()).toStdString();
        m_x = xcb_connect(m_name.c_str(), nullptr);
        if (xcb_connection_has_error(m_x))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_x, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_x);
        return true;
    }
    ~PrivateDisplay()
    {
        if (m_x)
            xcb_disconnect(m_x);
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    const std::string& name() const { return m_name; }

    // Waits for a top-level window to be mapped; the window, or none after the timeout.
    xcb_window_t waitForMap(int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_x)) {
                xcb_window_t mapped = XCB_NONE;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    mapped = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                std::free(e);
                if (mapped != XCB_NONE)
                    return mapped;
            }
            const int left = timeoutMs - int(waited.elapsed());
            if (left <= 0 || xcb_connection_has_error(m_x))
                return XCB_NONE;
            pollfd fd { xcb_get_file_descriptor(m_x), POLLIN, 0 };
            poll(&fd, 1, left);
        }
    }
    // Waits until the window's middle is no longer the black root showing through (the program has
    // drawn it); false after the timeout. Asked every fifth of a millisecond.
    bool waitForPaint(xcb_window_t window, int timeoutMs)
    {
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, window), nullptr);
        if (!geometry)
            return false;
        const int16_t x = int16_t(geometry->width / 2), y = int16_t(geometry->height / 2);
        std::free(geometry);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            xcb_get_image_reply_t* image = xcb_get_image_reply(
                m_x, xcb_get_image(m_x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u), nullptr);
            if (!image)
                return false; // the window is gone
            const uint8_t* pixel = xcb_get_image_data(image);
            const bool drawn = xcb_get_image_data_length(image) >= 3 && (pixel[0] | pixel[1] | pixel[2]) != 0;
            std::free(image);
            if (drawn)
                return true;
            usleep(200);
        }
        return false;
    }
    // Drops what the last program's windows left (their unmaps and destroys).
    void drain()
    {
        xcb_aux_sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_x))
            std::free(e);
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr)); }

    QProcess m_server;
    std::string m_name;
    xcb_connection_t* m_x = nullptr;
    xcb_window_t m_root = 0;
};

qint64 residentKiB(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

struct Start
{
    double ms = -1; // to the map
    double paintMs = -1; // to the first paint
    qint64 residentKiB = -1;
};

// Spawns the program on the display and times it to its window's MapNotify; then ends it.
Start startOnce(PrivateDisplay& display, const Program& program, const std::string& folder)
{
    QList<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray s(*e);
        if (!s.startsWith("DISPLAY=") && !s.startsWith("QT_QPA_PLATFORM=") && !s.startsWith("WAYLAND_DISPLAY="))
            env << s;
    }
    env << QByteArray("DISPLAY=").append(display.name().c_str()) << QByteArray("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp, argv;
    for (QByteArray& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    QList<QByteArray> args;
    for (const std::string& a : program.argv)
        args << QByteArray(a.c_str());
    for (QByteArray& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    display.drain();
    Start start;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return start;
    if (const xcb_window_t window = display.waitForMap(kMapTimeoutMs)) {
        start.ms = double(t.nsecsElapsed()) / 1e6;
        start.residentKiB = residentKiB(pid);
        if (display.waitForPaint(window, kMapTimeoutMs))
            start.paintMs = double(t.nsecsElapsed()) / 1e6;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return start;
}

} // namespace

void benchStartup(const QString& folder, int reps)
{
    header("Start-up to the first mapped window (Xvfb of its own, no window manager)");
    PrivateDisplay display;
    if (!display.start()) {
        std::printf("startup: skipped (no Xvfb, or it would not start)\n");
        return;
    }
    // The program runs from a folder of its own: its settings and database there, none yet, and its
    // library beside it, as in the build folder.
    const QString appFolder = QDir(folder).filePath(QStringLiteral("startup"));
    QDir().mkpath(appFolder);
    const QString copy = QDir(appFolder).filePath(QStringLiteral("scorebook"));
    for (const char* file : { SCOREBOOK_PROGRAM, SCOREBOOK_PROGRAM_LIBRARY }) {
        const QString target = QDir(appFolder).filePath(QFileInfo(QString::fromUtf8(file)).fileName());
        QFile::remove(target);
        if (!QFile::copy(QString::fromUtf8(file), target)) {
            std::printf("startup: skipped (cannot copy %s)\n", file);
            return;
        }
    }
    // The limit is the least Qt Widgets program that shows a window: an empty one of the login
    // window's size and title. Beside it the least that shows the login's controls and texts (a box
    // with a text lays it out, so the fonts are loaded before the map), which shows what the fonts
    // cost any program.
    const std::vector<Program> programs = {
        { "login window", { copy.toStdString() } },
        { "minimal window, the login's controls", { SCOREBOOK_MINIMAL_WINDOW, "controls" } },
        { "minimal window, empty", { SCOREBOOK_MINIMAL_WINDOW } },
    };
    const std::string where = appFolder.toStdString();
    std::vector<std::vector<double>> times(programs.size()), paints(programs.size());
    std::vector<qint64> peak(programs.size(), -1);
    for (const Program& p : programs) // the first start of each fills the caches (fonts, libraries)
        startOnce(display, p, where);
    for (int i = 0; i < reps; ++i)
        for (std::size_t k = 0; k < programs.size(); ++k) { // in turns, so that all see the same machine
            const std::size_t p = (k + std::size_t(i)) % programs.size();
            const Start s = startOnce(display, programs[p], where);
            if (s.ms < 0 || s.paintMs < 0) {
                std::printf(
                    "startup: %s mapped or painted no window within %d s\n", programs[p].what, kMapTimeoutMs / 1000);
                return;
            }
            times[p].push_back(s.ms);
            paints[p].push_back(s.paintMs);
            peak[p] = std::max(peak[p], s.residentKiB);
        }
    const auto resident = [&](std::size_t p) {
        char note[64];
        std::snprintf(note, sizeof note, "%.1f MiB resident at its map", double(peak[p]) / 1024.0);
        return std::string(note);
    };
    const double ours = measure::median(times[0]), controls = measure::median(times[1]),
                 empty = measure::median(times[2]);
    row("login window mapped (vs an empty minimal window)", ours, empty, resident(0).c_str());
    row("  the same (vs a minimal window of its controls)", ours, controls);
    row("  minimal window of its controls (vs empty)", controls, empty, resident(1).c_str());
    row("login window painted (vs the empty window's)", measure::median(paints[0]), measure::median(paints[2]));
    row("  the same (vs the minimal controls' paint)", measure::median(paints[0]), measure::median(paints[1]));
    std::printf("  an empty minimal Qt window: %s\n", resident(2).c_str());
}
