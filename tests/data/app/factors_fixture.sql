-- A factor database with awkward values: NULL and empty columns, a species holding '"' and ',', a factor
-- without references, a lower-case site, and a value that would be SQL if it were pasted into a query.
CREATE TABLE Factor(Number TEXT, Factor TEXT, Species TEXT, Kingdom TEXT);
CREATE TABLE Reference(Number TEXT, Reference TEXT);
CREATE TABLE Sequence(Reference TEXT, Sequence TEXT);
INSERT INTO Factor VALUES ('1', 'Q1', 'a "quoted", species', 'plants');
INSERT INTO Factor VALUES ('2', 'NoRef', 'human', 'vertebrates');
INSERT INTO Factor VALUES ('3', NULL, 'human', NULL);
INSERT INTO Factor VALUES ('4', 'Robert''); DROP TABLE Factor;--', 'human', '');
INSERT INTO Factor VALUES ('5', '', NULL, 'plants');
INSERT INTO Reference VALUES ('1', 'R1');
INSERT INTO Reference VALUES ('3', 'R3');
INSERT INTO Sequence VALUES ('R1', 'acgtac');
INSERT INTO Sequence VALUES ('R3', NULL);
