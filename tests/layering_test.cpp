// The source folders form layers: a folder includes only folders of a lower
// rank (and itself). Benchmarks, tools and tests stand outside the layers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lowest first; folders of one rank do not include each other.
const std::map<std::string, int> layer_rank = {
    {"core", 0},   {"board", 1},  {"movegen", 2}, {"eval", 3}, {"book", 3},   {"search", 4},
    {"engine", 5}, {"review", 6}, {"suites", 6},  {"uci", 7},  {"xboard", 8}, {"app", 9},
};
const char* const outside_layers[] = {"bench", "tools", "tests", "build", ".git", ".ci", "docs"};

bool is_outside(const std::string& folder) {
    for (const char* name : outside_layers)
        if (folder == name) return true;
    return false;
}

// The folder of a project include ("board/position.h" gives "board"), or
// an empty text for a system include.
std::string included_folder(const std::string& line) {
    const auto start = line.find("#include \"");
    if (start == std::string::npos || line.find_first_not_of(" \t") != start) return "";
    const auto path = line.substr(start + 10);
    const auto slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

TEST(Layering, EveryFolderIncludesOnlyLowerLayers) {
    const fs::path root = ZAR_SOURCE_DIR;
    int files = 0;
    for (const auto& dir : fs::directory_iterator(root)) {
        if (!dir.is_directory()) continue;
        const std::string folder = dir.path().filename().string();
        if (is_outside(folder)) continue;
        const auto rank = layer_rank.find(folder);
        ASSERT_NE(rank, layer_rank.end()) << folder << "/ has no rank in the layer table";
        for (const auto& file : fs::recursive_directory_iterator(dir.path())) {
            const std::string ext = file.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::ifstream in(file.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string target = included_folder(line);
                if (target.empty() || target == folder) continue;
                const auto target_rank = layer_rank.find(target);
                ASSERT_NE(target_rank, layer_rank.end())
                    << file.path() << ":" << number << " " << line;
                EXPECT_LT(target_rank->second, rank->second)
                    << fs::relative(file.path(), root).string() << ":" << number << " includes "
                    << target << "/, which is not below " << folder << "/";
            }
        }
    }
    EXPECT_GT(files, 50);
}

// The project files a file includes, as paths from the root.
std::vector<std::string> project_includes(const fs::path& file) {
    std::vector<std::string> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (included_folder(line).empty()) continue;
        const auto start = line.find('"') + 1;
        found.push_back(line.substr(start, line.find('"', start) - start));
    }
    return found;
}

TEST(Layering, UciReachesNoXboardModule) {
    // UCI mode is a front end of its own: nothing it includes, directly or
    // through another file, is the XBoard command loop, its protocol or its
    // analysis module.
    const fs::path root = ZAR_SOURCE_DIR;
    const std::set<std::string> xboard = {"xboard/command_loop.h", "xboard/protocol.h",
                                          "xboard/analysis.h"};
    std::set<std::string> seen;
    std::vector<std::string> open = {"uci/uci.h", "uci/uci.cpp"};
    while (!open.empty()) {
        const std::string file = open.back();
        open.pop_back();
        if (!seen.insert(file).second || !fs::exists(root / file)) continue;
        for (const std::string& included : project_includes(root / file)) {
            EXPECT_EQ(xboard.count(included), 0u) << file << " includes " << included;
            open.push_back(included);
        }
    }
    EXPECT_GT(seen.size(), 5u);
}

// Inside a folder above the search the concepts (a .h/.cpp pair each) form
// no circle: some order of them has every one include only those before it.
// (Below, some pairs still lean on each other: the position and its attack
// sets, the moves and their history, the deepening and its helper threads.)
TEST(Layering, NoCircleInsideAFolderAboveTheSearch) {
    const fs::path root = ZAR_SOURCE_DIR;
    const int search_rank = layer_rank.at("search");
    int folders = 0;
    for (const auto& [folder, rank] : layer_rank) {
        if (rank <= search_rank || !fs::is_directory(root / folder)) continue;
        ++folders;
        // Each concept's includes of other concepts of the same folder.
        std::map<std::string, std::set<std::string>> uses;
        for (const auto& file : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = file.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string concept_name =
                fs::relative(file.path(), root).replace_extension().string();
            std::set<std::string>& used = uses[concept_name];
            for (const std::string& included : project_includes(file.path())) {
                const std::string other = fs::path(included).replace_extension().string();
                if (included_folder("#include \"" + included + "\"") == folder &&
                    other != concept_name)
                    used.insert(other);
            }
        }
        // Concepts are taken off while one uses none of those left.
        for (bool progress = true; progress && !uses.empty();) {
            progress = false;
            for (auto it = uses.begin(); it != uses.end();) {
                bool free = true;
                for (const std::string& u : it->second)
                    if (uses.count(u) != 0) free = false;
                if (free) {
                    it = uses.erase(it);
                    progress = true;
                } else {
                    ++it;
                }
            }
        }
        std::string circle;
        for (const auto& [name, used] : uses) circle += " " + name;
        EXPECT_TRUE(uses.empty()) << folder << "/ holds a circle among:" << circle;
    }
    EXPECT_GT(folders, 5);
}

}  // namespace
