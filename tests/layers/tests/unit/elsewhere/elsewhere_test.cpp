// Defines a single global int, which starts at zero because it has static storage.
int elsewhere_test;
