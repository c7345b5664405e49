// Static evaluation, positive when the side to move stands better.
#pragma once

int evaluate();
