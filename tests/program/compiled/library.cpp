// A Windows library that carries form resources and exports one function.
extern "C" __declspec(dllexport) int QuillonTestLibrary() { return 1; }
