# The co_await lambda check must pass on a tree whose awaited callables are named, fail on a lambda written inside
# a co_await expression, and let a marked line through.
set(root ${WORK}/coawait_lambdas_selftest)
file(REMOVE_RECURSE ${root})
file(WRITE ${root}/src/game/wait.cpp [=[
Task<void> Wait(Field* field, CancellationToken token) {
    std::function<bool()> busy = [field] { return field->Busy(); };
    co_await WaitWhile(std::move(busy), token);
    co_await Delay(values[0], token);  // [not a lambda] { in a comment }
    co_await Log("[field] {busy}");
}
]=])
execute_process(COMMAND ${SCRIPT} ${root} RESULT_VARIABLE clean OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT clean EQUAL 0)
  message(FATAL_ERROR "the check failed on a tree without lambdas in co_await (exit ${clean}): ${out}")
endif()
file(APPEND ${root}/src/game/wait.cpp [=[
Task<void> Marked(Field* field) {
    // coawait-lambda: ok, the predicate captures nothing that is destroyed
    co_await WaitUntil([field] { return field->Ready(); });
}
Task<void> Bad(Field* field, CancellationToken token) {
    if (field) {
        co_await WaitUntil(
            [field]() -> bool {
                return field->Ready();
            },
            token);
    }
}
]=])
execute_process(COMMAND ${SCRIPT} ${root} RESULT_VARIABLE bad OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(bad EQUAL 0 OR NOT out MATCHES "src/game/wait.cpp:14: lambda inside a co_await" OR out MATCHES "wait.cpp:[0-9]:")
  message(FATAL_ERROR "the check did not flag exactly the unmarked lambda (exit ${bad}): ${out}")
endif()
