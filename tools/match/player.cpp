#include "tools/match/player.h"

#include <stdlib.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "tools/match/engine_process.h"

namespace match {

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// How long an engine may take to answer "uci" and "isready", or to finish
// its features and answer "ping".
constexpr Millis HandshakeTimeout{10000};
// How long an XBoard engine that sends no "feature done=1" is waited for
// before it is taken for a protocol 1 engine.
constexpr Millis FeatureTimeout{2000};
// How long an engine that overstepped its time gets to obey "stop".
constexpr Millis StopTimeout{2000};
// How long an XBoard engine gets to end after "quit".
constexpr Millis QuitTimeout{500};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The process, its working directory (a fresh temporary one unless the
// setup names one) and the reading of a reply against a deadline.
class ProcessPlayer : public Player {
   public:
    explicit ProcessPlayer(const EngineSetup& setup) : setup_(setup) {
        if (!setup.directory.empty()) {
            directory_ = setup.directory;
        } else {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "zar_match.XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr) {
                directory_ = pattern;
                owns_directory_ = true;
            }
        }
    }
    ~ProcessPlayer() override {
        process_.reset();
        std::error_code ignored;
        if (owns_directory_) std::filesystem::remove_all(directory_, ignored);
    }
    ProcessPlayer(const ProcessPlayer&) = delete;
    ProcessPlayer& operator=(const ProcessPlayer&) = delete;

    bool alive() const override { return process_ && !process_->output_ended(); }

   protected:
    bool launch(std::string& error) {
        process_.reset();
        if (directory_.empty()) {
            error = "no working directory for " + setup_.name;
            return false;
        }
        try {
            process_ = std::make_unique<EngineProcess>(setup_.path, directory_, setup_.args);
        } catch (const std::exception& e) {
            error = setup_.name + ": " + e.what();
            return false;
        }
        return true;
    }

    // Reads lines until reply() gives a verdict, the output ends or the
    // deadline passes; elapsed_us is measured from start.
    template <typename Judge>
    Reply await(Clock::time_point start, int64_t wait_us, int64_t& elapsed_us, Judge reply) {
        const auto deadline = start + std::chrono::microseconds(wait_us);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<Millis>(deadline - Clock::now()) + Millis(1);
            const std::optional<std::string> line =
                process_->read_line(left.count() > 0 ? left : Millis(0));
            elapsed_us =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            if (!line) {
                if (process_->output_ended()) return Reply::Died;
                if (Clock::now() >= deadline) return Reply::Timeout;
                continue;
            }
            if (const std::optional<Reply> r = reply(*line)) return *r;
        }
    }

    EngineSetup setup_;
    std::string directory_;
    bool owns_directory_ = false;
    std::unique_ptr<EngineProcess> process_;
};

class UciPlayer : public ProcessPlayer {
   public:
    using ProcessPlayer::ProcessPlayer;

    bool start(std::string& error) override {
        if (!launch(error)) return false;
        process_->send("uci");
        if (!wait_for("uciok")) {
            error = setup_.name + " (" + setup_.path + ") did not answer uci with uciok";
            process_.reset();
            return false;
        }
        for (const auto& [name, value] : setup_.options)
            process_->send("setoption name " + name + " value " + value);
        if (!ready()) {
            error = setup_.name + " did not answer isready";
            process_.reset();
            return false;
        }
        return true;
    }

    bool new_game(const std::string&, const std::vector<std::string>&, const TimeControl&,
                  std::string& error) override {
        if (!alive() && !start(error)) return false;
        process_->send("ucinewgame");
        if (ready()) return true;
        error = setup_.name + " does not answer ucinewgame";
        return false;
    }

    Reply think(const Turn& t, int64_t wait_us, std::string& move, int64_t& elapsed_us) override {
        if (!alive()) return Reply::Died;
        std::string position =
            t.start_fen.empty() ? "position startpos" : "position fen " + t.start_fen + " 0 1";
        if (!t.moves.empty()) position += " moves";
        for (const std::string& m : t.moves) position += " " + m;
        std::string go = "go wtime " + std::to_string(std::max<int64_t>(t.clock_us[0] / 1000, 1)) +
                         " btime " + std::to_string(std::max<int64_t>(t.clock_us[1] / 1000, 1));
        if (t.increment_us > 0)
            go += " winc " + std::to_string(t.increment_us / 1000) + " binc " +
                  std::to_string(t.increment_us / 1000);
        if (t.moves_to_go > 0) go += " movestogo " + std::to_string(t.moves_to_go);
        process_->send(position);
        const Clock::time_point start = Clock::now();
        process_->send(go);
        return await(start, wait_us, elapsed_us,
                     [&](const std::string& line) -> std::optional<Reply> {
                         const std::vector<std::string> w = words(line);
                         if (w.size() < 2 || w[0] != "bestmove") return std::nullopt;
                         move = w[1];
                         return Reply::Move;
                     });
    }

    void stop_search() override {
        if (!alive()) return;
        process_->send("stop");
        const auto line = process_->read_until(
            [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }, StopTimeout);
        if (!line || !ready()) process_.reset();
    }

    void game_over(const std::string&, const std::string&) override {}

   private:
    bool wait_for(const std::string& word) {
        const auto line = process_->read_until(
            [&](const std::string& l) {
                const std::vector<std::string> w = words(l);
                return !w.empty() && w.back() == word;
            },
            HandshakeTimeout);
        return line.has_value();
    }
    bool ready() {
        process_->send("isready");
        return wait_for("readyok");
    }
};

bool is_result(const std::string& word) {
    return word == "1-0" || word == "0-1" || word == "1/2-1/2";
}

// A move as the engine wrote it, in the referee's form: promotions in
// lower case, a trailing check or mate mark dropped, and castling, which
// the protocol lets an engine write as O-O or O-O-O, as the king's move.
std::string coordinates(std::string move, int side) {
    while (!move.empty() && (move.back() == '+' || move.back() == '#')) move.pop_back();
    for (char& c : move) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (move == "o-o" || move == "0-0") return side == 0 ? "e1g1" : "e8g8";
    if (move == "o-o-o" || move == "0-0-0") return side == 0 ? "e1c1" : "e8c8";
    return move;
}

class XBoardPlayer : public ProcessPlayer {
   public:
    explicit XBoardPlayer(const EngineSetup& setup) : ProcessPlayer(setup) {}
    ~XBoardPlayer() override { quit(); }
    XBoardPlayer(const XBoardPlayer&) = delete;
    XBoardPlayer& operator=(const XBoardPlayer&) = delete;

    bool start(std::string& error) override {
        quit();
        if (!launch(error)) return false;
        features_ = Features{};
        games_ = 0;
        process_->send("xboard");
        process_->send("protover 2");
        if (!read_features(error)) {
            process_.reset();
            return false;
        }
        for (const auto& [name, value] : setup_.options) {
            if (name == "Hash" && features_.memory)
                process_->send("memory " + value);
            else if (name == "Threads" && features_.smp)
                process_->send("cores " + value);
            else
                process_->send("option " + name + "=" + value);
        }
        return true;
    }

    bool new_game(const std::string& start_fen, const std::vector<std::string>& opening,
                  const TimeControl& tc, std::string& error) override {
        // An engine that cannot play a second game in one process (reuse=0)
        // is started afresh.
        if ((!alive() || (!features_.reuse && games_ > 0)) && !start(error)) return false;
        if (!start_fen.empty() && !features_.setboard) {
            error = setup_.name + " cannot take a start position (it offers no setboard)";
            return false;
        }
        process_->send("new");
        process_->send("force");
        process_->send("easy");
        process_->send("nopost");
        process_->send(xboard_level(tc));
        if (!start_fen.empty()) process_->send("setboard " + start_fen + " 0 1");
        for (const std::string& m : opening) send_move(m);
        known_ = opening.size();
        forced_ = true;
        ++games_;
        if (synchronise()) return true;
        error = setup_.name + " does not answer ping";
        return false;
    }

    Reply think(const Turn& t, int64_t wait_us, std::string& move, int64_t& elapsed_us) override {
        if (!alive()) return Reply::Died;
        // Lines left from before (a result after its last move, say) are
        // not the answer to this turn.
        while (process_->poll_line()) {
        }
        const size_t pending = t.moves.size() - std::min(known_, t.moves.size());
        // An engine that is playing its side moves as soon as it has the
        // opponent's one move; otherwise it is given the game in force mode
        // and told to go.
        const bool go = forced_ || pending != 1;
        if (go && !forced_) process_->send("force");
        if (go)
            for (size_t i = known_; i < t.moves.size(); ++i) send_move(t.moves[i]);
        if (features_.time) {
            const int own = t.side, other = 1 - t.side;
            process_->send("time " + std::to_string(std::max<int64_t>(t.clock_us[own] / 10000, 1)));
            process_->send("otim " +
                           std::to_string(std::max<int64_t>(t.clock_us[other] / 10000, 1)));
        }
        const std::string& last = t.moves.empty() ? std::string() : t.moves.back();
        if (!go) send_move(last);
        const Clock::time_point start = Clock::now();
        if (go) process_->send("go");
        forced_ = false;
        known_ = t.moves.size();
        const Reply r =
            await(start, wait_us, elapsed_us, [&](const std::string& line) -> std::optional<Reply> {
                return reply(line, t.side, move);
            });
        if (r == Reply::Move) ++known_;
        return r;
    }

    void stop_search() override {
        if (!alive()) return;
        // "force" stops the thinking without a move.
        process_->send("force");
        forced_ = true;
        if (!synchronise(StopTimeout)) process_.reset();
    }

    void game_over(const std::string& result, const std::string& reason) override {
        if (!alive()) return;
        process_->send("result " + result + " {" + reason + "}");
        process_->send("force");
        forced_ = true;
    }

   private:
    struct Features {
        bool ping = false;
        bool setboard = false;
        bool usermove = false;
        bool time = true;
        bool reuse = true;
        bool memory = false;
        bool smp = false;
    };

    // Answers every feature; done=1 ends the list, done=0 asks for more
    // time, and an engine silent for FeatureTimeout is taken as it is.
    bool read_features(std::string& error) {
        Clock::time_point deadline = Clock::now() + FeatureTimeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
            if (left.count() <= 0) return true;
            const std::optional<std::string> line = process_->read_line(left);
            if (!line) {
                if (!process_->output_ended()) return true;
                error = setup_.name + " (" + setup_.path + ") ended before playing";
                return false;
            }
            const std::vector<std::string> w = words(*line);
            if (w.empty() || w[0] != "feature") continue;
            for (const auto& [name, value] : xboard_features(*line)) {
                const bool on = value == "1";
                bool accepted = true;
                if (name == "ping")
                    features_.ping = on;
                else if (name == "setboard")
                    features_.setboard = on;
                else if (name == "usermove")
                    features_.usermove = on;
                else if (name == "time")
                    features_.time = on;
                else if (name == "reuse")
                    features_.reuse = on;
                else if (name == "memory")
                    features_.memory = on;
                else if (name == "smp")
                    features_.smp = on;
                else if (name == "san")
                    accepted = !on;  // moves go in coordinates
                else if (name == "done") {
                    if (on) {
                        process_->send("accepted done");
                        return true;
                    }
                    deadline = Clock::now() + HandshakeTimeout;
                }
                process_->send((accepted ? "accepted " : "rejected ") + name);
            }
        }
    }

    void send_move(const std::string& move) {
        process_->send(features_.usermove ? "usermove " + move : move);
    }

    // Waits until the engine has read everything sent so far: a ping
    // answered, or for an engine without ping a short quiet spell.
    bool synchronise(Millis timeout = HandshakeTimeout) {
        if (!features_.ping) {
            process_->read_for(Millis(100), Millis(1000));
            return alive();
        }
        const std::string pong = "pong " + std::to_string(++pings_);
        process_->send("ping " + std::to_string(pings_));
        const auto line = process_->read_until(
            [&](const std::string& l) { return l.rfind(pong, 0) == 0; }, timeout);
        return line.has_value();
    }

    std::optional<Reply> reply(const std::string& line, int side, std::string& move) {
        const std::vector<std::string> w = words(line);
        if (w.empty()) return std::nullopt;
        if (w[0] == "move" && w.size() >= 2) {
            move = coordinates(w[1], side);
            return Reply::Move;
        }
        // The protocol 1 form: "12. ... e7e5".
        if (w.size() == 3 && w[1] == "..." && !w[0].empty() && w[0].back() == '.') {
            move = coordinates(w[2], side);
            return Reply::Move;
        }
        move = line;
        if (w[0] == "resign" || line.rfind("tellics resign", 0) == 0) return Reply::Resigns;
        if (line.rfind("Illegal move", 0) == 0) return Reply::Refuses;
        if (is_result(w[0])) return Reply::Claims;
        return std::nullopt;
    }

    void quit() {
        if (!alive()) return;
        process_->send("quit");
        process_->wait_exit(QuitTimeout);
        process_.reset();
    }

    Features features_;
    size_t known_ = 0;    // moves of the game the engine has on its board
    bool forced_ = true;  // in force mode: it plays no side until "go"
    int games_ = 0;
    int pings_ = 0;
};

}  // namespace

std::unique_ptr<Player> make_player(const EngineSetup& setup) {
    if (setup.protocol == Protocol::XBoard) return std::make_unique<XBoardPlayer>(setup);
    return std::make_unique<UciPlayer>(setup);
}

std::vector<std::pair<std::string, std::string>> xboard_features(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = line.find("feature");
    if (at == std::string::npos) return out;
    at += 7;
    for (;;) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
        const size_t eq = line.find('=', at);
        if (at >= line.size() || eq == std::string::npos) return out;
        const std::string name = line.substr(at, eq - at);
        std::string value;
        at = eq + 1;
        if (at < line.size() && line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            value = line.substr(at + 1,
                                close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? line.size() : close + 1;
        } else {
            size_t end = at;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
            value = line.substr(at, end - at);
            at = end;
        }
        if (name.find_first_of(" \t") == std::string::npos && !name.empty())
            out.emplace_back(name, value);
    }
}

std::string xboard_level(const TimeControl& tc) {
    // The base in minutes, or minutes:seconds; the clocks themselves go
    // with "time" and "otim" before every move, to the centisecond.
    const int64_t seconds = std::max<int64_t>((tc.base_us + 500000) / 1000000, 1);
    std::string base = std::to_string(seconds / 60);
    if (seconds % 60 != 0) {
        char text[8];
        std::snprintf(text, sizeof text, ":%02d", static_cast<int>(seconds % 60));
        base += text;
    }
    char increment[32];
    std::snprintf(increment, sizeof increment, "%g", static_cast<double>(tc.increment_us) / 1e6);
    return "level " + std::to_string(tc.moves) + " " + base + " " + increment;
}

}  // namespace match
