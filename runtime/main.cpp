#include "runtime/runtime.h"

int main() { return GameMain(); }
