// Linked with every object of one library and only the libraries it names as its own:
// the program links exactly when the library needs nothing above it.
int main() {
    return 0;
}
