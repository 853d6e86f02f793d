/* The native code of the Shapes package: Draw counts the shapes it drew. */
int drawn = 0;
int width = 1;

int Shape_Draw(int shape) {
  drawn += width;
  return shape;
}
