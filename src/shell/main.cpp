#include <cstdio>

int main() {
    std::puts("Tembra");
    return 0;
}
