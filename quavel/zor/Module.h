// The module "quavel::zor", which serves the "quavel.ZOR" report. tolmicore calls these; they are not exported.
#pragma once

namespace quavel::zor {

bool InitializeZorModule();
void TerminateZorModule();

}  // namespace quavel::zor
