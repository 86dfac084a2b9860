/*
 * Runs the application and hands its result to end_process.
 */
#include "app/application/process_exit.h"
#include "app/application/startup.h"

int main(int argc, char** argv) {
    end_process(run_application(argc, argv));
}
