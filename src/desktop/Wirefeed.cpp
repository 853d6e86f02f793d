// Wirefeed: loads a file into the handheld, or programs it into its flash,
// through the boot monitor's serial command line.
#include "desktop/Wirefeed/Downloader.h"

int main(int argc, char** argv) { return wirefeed::RunWirefeed(argc, argv); }
