// Linked with every object of one layer and the layers below it, to prove that the layer
// needs nothing from above. It is built, never run.
int main() { return 0; }
