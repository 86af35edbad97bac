// The baseline of the Windows benchmarks: a static .exe that starts and ends.
int main() { return 0; }
