// Runs a program on the simulated PC: the input script delivered at its
// moments of virtual time, the time limit, and what the run left behind.
#include <math.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "sim.hpp"

namespace sim {

namespace {

constexpr int64_t default_gap_us = 250000;
constexpr int64_t click_hold_us = 100000;

// A scripted input event with its moment in microseconds of virtual time.
struct Scheduled {
    int64_t at_us;
    Event event;
};

// The script of the current machine, in time order.
std::deque<Scheduled> pending;
int64_t limit_us = 0;

int64_t to_us(double seconds) {
    return llround(seconds * 1e6);
}

void schedule_input(const std::vector<Event>& input) {
    int64_t at = 0;
    int64_t gap = 0;
    bool waited = false;
    for (const Event& e : input) {
        if (e.kind == Event::wait) {
            gap += std::max<int64_t>(0, to_us(e.seconds));
            waited = true;
            continue;
        }
        at += waited ? gap : default_gap_us;
        gap = 0;
        waited = false;
        pending.push_back({at, e});
    }
}

void insert_pending(const Scheduled& s) {
    auto it = std::upper_bound(pending.begin(), pending.end(), s.at_us,
                               [](int64_t t, const Scheduled& p) { return t < p.at_us; });
    pending.insert(it, s);
}

void deliver(Machine& m, const Scheduled& s) {
    const Event& e = s.event;
    switch (e.kind) {
    case Event::key:
        (void)ring_push(m, e.ascii, e.scan);
        break; // lost when full, as on a PC
    case Event::click: {
        mouse_move(m, e.x, e.y);
        m.mouse_buttons = e.buttons;
        Event up;
        up.kind = Event::release;
        insert_pending({s.at_us + click_hold_us, up});
        break;
    }
    case Event::press:
        mouse_move(m, e.x, e.y);
        m.mouse_buttons = e.buttons;
        break;
    case Event::release:
        m.mouse_buttons = 0;
        break;
    case Event::shot:
        write_png(e.file);
        break;
    case Event::wait:
        break;
    }
}

void deliver_due(Machine& m) {
    while (!pending.empty() && pending.front().at_us <= m.now_us) {
        Scheduled s = pending.front();
        pending.pop_front();
        deliver(m, s);
    }
}

} // namespace

void reset(const Config& config) {
    if (!(config.max_seconds > 0)) throw std::runtime_error("time limit must be positive");
    boot(config);
    pending.clear();
    schedule_input(config.input);
    limit_us = to_us(config.max_seconds);
    machine().on_poll = [](Machine& m) {
        deliver_due(m);
        if (m.running && m.now_us > limit_us) throw ProgramEnd{Result::timeout, 0, 0, ""};
    };
}

Result run(const std::function<void()>& program) {
    Machine& m = machine();
    Result r;
    struct Running {
        Machine& m;
        explicit Running(Machine& mm) : m(mm) { m.running = true; }
        ~Running() { m.running = false; }
    };
    try {
        Running guard(m);
        program();
        // Returning is the start-up code's plain end: 4Ch with errorlevel 0.
        r.end = Result::quit;
    } catch (const ProgramEnd& e) {
        r.end = e.end;
        r.errorlevel = e.errorlevel;
        r.error_number = e.error_number;
        r.error_message = e.error_message;
    }
    fs_close_all(m); // DOS closes a program's files when it ends
    for (const platform::Key& k : ring_contents(m))
        r.keyboard += char(k.ascii);
    r.graphics = m.mode == platform::mode_graphics;
    for (const auto& d : m.host_root)
        r.cwd[d.first] = fs_current_path(m, d.first);
    r.text_rows = text_screen();
    for (const std::string& host : m.unseen_host_files)
        r.unseen_files.push_back({host, fs_dos_folder(m, host.substr(0, host.rfind('/')))});
    return r;
}

} // namespace sim
