// The consumer project's own utils, whose name quillmere's targets leave to it.
#pragma once

namespace consumer {

int Base();

}  // namespace consumer
