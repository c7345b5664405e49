// The evaluation's scratch record, one process-wide instance.
#pragma once

// Sets the constant king entries of the evaluation work area; runs once at start-up.
void init_eval_constants();
