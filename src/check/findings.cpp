#include "check/findings.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

void Findings::add(std::size_t line, Severity severity, const char* format, ...) {
    if (count_ == items_.size()) {
        return; // cannot happen with the findings one file gives; never written past the table
    }
    Finding& finding = items_[count_++];
    finding.line = line;
    finding.severity = severity;
    va_list args;
    va_start(args, format);
    std::vsnprintf(finding.text.data(), finding.text.size(), format, args);
    va_end(args);
}

void Findings::sort_by_line() {
    // Insertion sort: stable, in place and without the heap, for a table this small.
    for (std::size_t i = 1; i < count_; ++i) {
        for (std::size_t j = i; j > 0 && items_[j - 1].line > items_[j].line; --j) {
            std::swap(items_[j - 1], items_[j]);
        }
    }
}

bool Findings::has_warning() const {
    for (std::size_t i = 0; i < count_; ++i) {
        if (items_[i].severity == Severity::Warning) {
            return true;
        }
    }
    return false;
}

void TextBuilder::add(const char* format, ...) {
    if (used_ + 1 >= size_) {
        return;
    }
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out_ + used_, size_ - used_, format, args);
    va_end(args);
    if (n > 0) {
        used_ = std::min(used_ + static_cast<std::size_t>(n), size_ - 1);
    }
}
