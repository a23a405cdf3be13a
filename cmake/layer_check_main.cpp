// Links one engine library whole against the libraries below it; never run.
int main() { return 0; }
