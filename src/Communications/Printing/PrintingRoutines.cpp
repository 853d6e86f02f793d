/*
 * Runs the installers of the five printing classes in turn, so that one call covers the queue,
 * job, both servers and stream printer.
 */
#include "Communications/Printing/PrintingRoutines.h"

#include "Communications/Printing/PrintJob.h"
#include "Communications/Printing/PrintServer.h"
#include "Communications/Printing/PrinterQueue.h"
#include "Communications/Printing/RenderServer.h"
#include "Communications/Printing/StreamPrinter.h"

void InstallPrintingRoutines() {
  InstallPrinterQueueRoutines();
  InstallPrintJobRoutines();
  InstallPrintServerRoutines();
  InstallRenderServerRoutines();
  InstallStreamPrinterRoutines();
}
