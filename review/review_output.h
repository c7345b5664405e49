// An output file of the review, replaced rather than written through: the
// text goes to a new file beside it, which is then renamed over the name.
// A link standing at the name is replaced, never followed, so neither the
// file it points at nor the review's input can be overwritten; a reader of
// the old file never sees half of the new one.
//
// The file beside is made when the output is opened, before any review
// work, so that a name that cannot be written is known at once.
#pragma once

#include <string>

class ReviewOutput {
   public:
    explicit ReviewOutput(std::string name) : name_(std::move(name)) {}
    ~ReviewOutput();
    ReviewOutput(const ReviewOutput&) = delete;
    ReviewOutput& operator=(const ReviewOutput&) = delete;

    // Makes the file beside the name; false, with why() set, when the name
    // is a folder or its folder takes no new file.
    bool open();
    // Writes text into the file beside and renames it over the name; false,
    // with why() set, when that fails (the name is then left as it was).
    bool replace(const std::string& text);

    const std::string& name() const { return name_; }
    const std::string& why() const { return why_; }

   private:
    void discard();

    const std::string name_;
    std::string beside_;  // the file being written; empty when none stands
    int fd_ = -1;
    std::string why_;
};
