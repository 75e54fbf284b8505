#include "app/utility_app.h"

int main(int argc, char** argv) { return CUtilityApp::Run(argc, argv); }
