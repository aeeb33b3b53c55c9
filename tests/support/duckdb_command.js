// duckdb -c SQL, for the tests, where the duckdb command line is not
// installed: runs SQL through @duckdb/node-api (found on NODE_PATH) in an
// in-memory database, in the current directory, and writes each row of
// its result as one JSON object per line; an error goes to standard error
// with exit status 1.
const duckdb = require("@duckdb/node-api");

async function main(argv) {
    if (argv.length !== 2 || argv[0] !== "-c")
        throw new Error("usage: duckdb -c SQL");
    const connection = await duckdb.DuckDBConnection.create();
    const result = await connection.runAndReadAll(argv[1]);
    for (const row of result.getRowObjectsJson())
        process.stdout.write(JSON.stringify(row) + "\n");
}

main(process.argv.slice(2)).catch((error) => {
    process.stderr.write("duckdb: " + error.message + "\n");
    process.exitCode = 1;
});
