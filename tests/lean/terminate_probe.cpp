// Lets an exception escape main, with the program's terminate handler linked in the program's
// way: what the program would do if anything it links ever threw past it.

#include <stdexcept>

int main() {
    throw std::runtime_error("lost");
}
