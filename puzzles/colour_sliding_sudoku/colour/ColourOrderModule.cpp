// Registration of the colour-ordering module. Only its records and level line are built so
// far; there are no scene component types to register yet.
void RegisterColourOrderModule() {}
