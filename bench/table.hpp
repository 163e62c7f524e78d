// The table the benchmarks print: one row a figure, with the reference it is measured against,
// and notes below it for what the ratios leave out (absolute times, lower bounds, bounds).
#pragma once

#include <string>
#include <vector>

struct Row {
    std::string figure;
    std::string ours;
    std::string reference;
    std::string ratio;
    std::string target;
    std::string met; // "yes", "NO", or "-" for a figure that is only reported
};

class Table {
  public:
    void add(Row row) { rows_.push_back(std::move(row)); }
    void note(std::string text) { notes_.push_back(std::move(text)); }
    void print() const;
    bool all_met() const;

  private:
    std::vector<Row> rows_;
    std::vector<std::string> notes_;
};

// Numbers as the table shows them.
std::string fixed(double value, int decimals);
std::string ratio_text(double ours, double reference);
std::string met_text(bool met);
