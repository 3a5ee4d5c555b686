// A Windows program that carries form resources and does nothing else.
int main() { return 0; }
