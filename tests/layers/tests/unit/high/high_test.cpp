// Defines one global int of static storage duration, so it is zero-initialized.
int high_test;
