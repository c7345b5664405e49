#include "eval/eval_work.h"

void init_eval_constants() {}
