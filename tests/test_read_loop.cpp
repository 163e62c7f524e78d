// The read loop over a back end of the test's own, whose input is a pipe: what the sleep wakes
// for (a byte, a wake-up noted while it sleeps, the escape delay, the input's end) and what the
// loop asks of the back end around it.
#include "loop/read_loop.hpp"
#include "loop/wake.hpp"
#include "support/program_end.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class PipeBackEnd final : public ConsoleBackEnd {
  public:
    PipeBackEnd() {
        EXPECT_EQ(pipe(fds_), 0);
        fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    }
    ~PipeBackEnd() {
        close(fds_[0]);
        close_input();
    }
    PipeBackEnd(const PipeBackEnd&) = delete;
    PipeBackEnd& operator=(const PipeBackEnd&) = delete;

    void type(const std::string& bytes) const {
        ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void close_input() {
        if (fds_[1] >= 0) {
            close(fds_[1]);
            fds_[1] = -1;
        }
    }

    InputHandle input_handle() const override { return fds_[0]; }
    std::ptrdiff_t read_input(std::span<std::uint8_t> into) override {
        const ssize_t got = read(fds_[0], into.data(), into.size());
        calls.push_back("read");
        if (after_read) {
            std::exchange(after_read, nullptr)();
        }
        return got > 0 ? got : (got == 0 ? -1 : 0);
    }
    void drop_typed_ahead() override {
        std::array<char, 64> bytes{};
        while (read(fds_[0], bytes.data(), bytes.size()) > 0) {
        }
    }
    void render(Screen& /*screen*/) override {
        calls.push_back("render");
        if (on_render) {
            std::exchange(on_render, nullptr)();
        }
    }
    bool shows_screen() const override { return shown; }
    void resized(Screen& /*screen*/) override {
        calls.push_back("resized");
        if (on_resized) {
            std::exchange(on_resized, nullptr)();
        }
    }
    void resumed(Screen& /*screen*/) override { calls.push_back("resumed"); }
    bool gives_pc_bytes() const override { return pc_bytes; }
    void ready_keys() override { calls.push_back("ready"); }
    void learn_keys(KeyTable& /*table*/) override { calls.push_back("learn"); }

    std::vector<std::string> calls;
    std::function<void()> on_render;
    std::function<void()> on_resized;
    std::function<void()> after_read;
    bool shown = true;
    bool pc_bytes = false;

  private:
    int fds_[2] = {-1, -1};
};

class ReadLoopTest : public testing::Test {
  protected:
    void SetUp() override {
        end_program_by_throwing();
        ASSERT_TRUE(wake_open());
    }
    void TearDown() override { wake_close(); }

    // The bytes read_key gives until count of them came, or the exit code the program ended with.
    std::vector<int> keys(std::size_t count) {
        std::vector<int> got;
        try {
            while (got.size() < count) {
                got.push_back(loop.read_key(screen));
            }
        } catch (const ProgramEnd& end) {
            got.push_back(-end.exit_code);
        }
        return got;
    }

    PipeBackEnd back_end;
    ReadLoop loop{back_end};
    Screen screen{};
};

TEST_F(ReadLoopTest, TypedBytesBecomePcKeysAndALoneEscapeComesOutOnceTheInputIsQuiet) {
    struct Case {
        const char* typed;
        std::vector<int> pc;
    };
    const Case cases[] = {
        {"a1\r", {'a', '1', 13}},
        {"\x1b[A", {0, 0x48}}, // Up
        {"\x1b", {27}},        // only the escape delay tells Escape from a key's start
        {"\x1b"
         "b",
         {0, 0x30}}, // Alt+B
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        back_end.type(c.typed);
        EXPECT_EQ(keys(c.pc.size()), c.pc);
    }
}

TEST_F(ReadLoopTest,
       TheBackEndDrawsBeforeEachSleepReadiesItsKeysOnceAndLearnsThemAtTheFirstEscape) {
    back_end.type("ab");
    EXPECT_EQ(keys(2), (std::vector<int>{'a', 'b'}));
    back_end.type("\x1b[B");
    EXPECT_EQ(keys(2), (std::vector<int>{0, 0x50}));
    EXPECT_EQ(back_end.calls,
              (std::vector<std::string>{"render", "ready", "read", "render", "read", "learn"}));
}

TEST_F(ReadLoopTest, AWakeUpNotedWhileTheLoopSleepsWakesItAtOnce) {
    // Noted from inside the render, the last thing before the sleep: only the pipe can wake it.
    back_end.on_render = [] { wake_note_resized(); };
    back_end.on_resized = [this] { back_end.type("x"); };
    EXPECT_EQ(keys(1), (std::vector<int>{'x'}));
    EXPECT_EQ(back_end.calls[2], "resized");

    back_end.on_render = [] { wake_note_end(SIGTERM); };
    EXPECT_EQ(keys(1), (std::vector<int>{-(128 + SIGTERM)}));
}

TEST_F(ReadLoopTest, TheInputsEndEndsTheProgramAsAHangup) {
    back_end.close_input();
    EXPECT_EQ(keys(1), (std::vector<int>{-(128 + SIGHUP)}));
}

TEST_F(ReadLoopTest, WhatIsTypedWhileTheScreenIsNotShownIsDropped) {
    back_end.shown = false;
    back_end.type("a");
    back_end.after_read = [this] {
        wake_note_resized(); // the window made large enough again
        back_end.on_resized = [this] { back_end.shown = true; };
        back_end.type("b");
    };
    EXPECT_EQ(keys(1), (std::vector<int>{'b'}));
}

TEST_F(ReadLoopTest, ABackEndThatGivesPcBytesHasThemHandedOnAsTheyAreWithNoEscapeWait) {
    back_end.pc_bytes = true;
    back_end.type(std::string("\x1b[A\0\x48", 5));
    EXPECT_EQ(keys(5), (std::vector<int>{27, '[', 'A', 0, 0x48}));
    back_end.type("\x1b");
    EXPECT_EQ(keys(1), (std::vector<int>{27}));
    EXPECT_EQ(std::count(back_end.calls.begin(), back_end.calls.end(), "learn"), 0);

    back_end.type("ab");
    EXPECT_EQ(keys(1), (std::vector<int>{'a'}));
    loop.discard_pending(); // the "b" already read goes too
    back_end.type("c");
    EXPECT_EQ(keys(1), (std::vector<int>{'c'}));
}

TEST_F(ReadLoopTest, DiscardingDropsWhatWasTypedAheadAndAKeyHalfRead) {
    back_end.type("a\x1b[");
    EXPECT_EQ(keys(1), (std::vector<int>{'a'})); // "ESC [" is held after it
    back_end.type("2~");                         // which would make it Insert
    loop.discard_pending();
    back_end.type("q");
    EXPECT_EQ(keys(1), (std::vector<int>{'q'}));
}

} // namespace
