// The evaluation suite: evaluates every position of an EPD file and writes the
// values, from White's point of view, one per line to .\tests\evals.epd.
#pragma once

class Engine;

// Runs the suite named by name (a bare name is looked for under .\tests\, and
// .epd is appended when no extension is given). Returns 1 after a completed
// run, 0 when nothing was run.
int run_eval_suite(Engine& engine, const char* name);

// Console "eval": prints evaluate() for the side to move and a line end.
void command_eval(Engine& engine);
// Console "evalsuite": runs the suite named by the first word of args (the
// text after the command word).
void command_evalsuite(Engine& engine, const char* args);
