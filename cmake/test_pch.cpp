// test_pch.cpp - the holder of the precompiled header that the test
// programs share (cmake/Kelvo.cmake); it does nothing.
int main() { return 0; }
