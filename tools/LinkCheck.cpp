// Built with every object of the core linked in; it exists so that the build catches a routine
// that is defined twice.
int main() {
    return 0;
}
