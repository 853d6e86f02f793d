/* The native code of the package Garden. Grow answers how much the garden
   has grown in all, counting from 100; a plain plant has no petals (a rose
   answers its field instead). */
unsigned int grown = 100;

unsigned int Plant_Grow(unsigned int plant, unsigned int by) {
  (void)plant;
  grown += by;
  return grown;
}

unsigned int Plant_Petals(unsigned int plant) {
  (void)plant;
  return 0;
}

void start(void) {}
