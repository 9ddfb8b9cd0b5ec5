// Linked with every object of one library and only the libraries below it:
// a call from that floor into a floor above it cannot link, so the build
// itself guards the direction of the dependencies.
int main() { return 0; }
