// The consumer project's own solve, whose name quillmere's targets leave to it.
#pragma once

namespace consumer {

int Answer();

}  // namespace consumer
