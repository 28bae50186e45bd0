// Linked with every object of one layer's library and only the layers below it: it builds only
// while that layer calls nothing above it.

int main() { return 0; }
