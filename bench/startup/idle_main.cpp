// Does nothing. Linked against every library the glowtide program links, so that timing it beside a
// session of the program shows what the program's start-up costs beyond loading its libraries.
int main() { return 0; }
