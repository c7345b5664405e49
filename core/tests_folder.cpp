#include "core/tests_folder.h"

#include <filesystem>
#include <system_error>

void make_tests_folder() {
    std::error_code ignored;
    std::filesystem::create_directory("tests", ignored);
}
