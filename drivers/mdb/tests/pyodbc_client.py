# A script client of the driver through pyodbc: the columns of every table, then every row of it, each text
# value checked against the size that the result describes. Prints one line a table; exits 1 on a fault.
import sys

import pyodbc

cursor = pyodbc.connect("DSN=VAVEDAR", autocommit=True).cursor()
faults = []
for table in sorted(t.table_name for t in cursor.tables(tableType="TABLE")):
    columns = cursor.columns(table=table).fetchall()
    rows = cursor.execute("select * from [%s]" % table).fetchall()
    sizes = [d[3] for d in cursor.description]
    for row in rows:
        for value, size, d in zip(row, sizes, cursor.description):
            if isinstance(value, str) and len(value) > size:
                faults.append("%s.%s: %d characters, described %d" % (table, d[0], len(value), size))
    print(table, len(columns), ",".join(str(c.data_type) for c in columns), len(rows))
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
