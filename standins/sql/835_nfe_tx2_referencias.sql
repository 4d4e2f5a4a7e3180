-- The NF-e's referenced documents other than the ones of KORVA_NFE.NOTA_FISCAL_DEVOLUCAO, as the ERP's views
-- give them, one row per referenced document, already formatted for the layout (the state's code, the year and
-- month of issue as YYMM; the document and the registration as registered, the builder keeps their digits): the
-- entry invoice a complementary entry complements (FONTE 1), the indirect-export purchases an exit ships (2),
-- the exit invoices related to this NF-e's entry invoice (4), the documents of its exit invoice and of its batch
-- export (5), the producer invoices (8) and the indirect-export purchases of the orders a return gives back (9).
-- CHAVE_RECEBIDA is the key the complemented entry invoice was received with; SITUACAO the referenced NF-e's
-- situation; SITUACAO_ENTRADA the entry invoice's.
CREATE TABLE KORVA_NFE.VW_NFE_REFERENCIA2 (
  ID_NOTA INTEGER NOT NULL,
  FONTE INTEGER NOT NULL,
  ORDEM INTEGER NOT NULL,
  CHAVE_ACESSO VARCHAR(44),
  CHAVE_RECEBIDA VARCHAR(44),
  SITUACAO VARCHAR(1),
  SITUACAO_ENTRADA VARCHAR(1),
  MODELO VARCHAR(3),
  CUF VARCHAR(2),
  AAMM VARCHAR(4),
  DOCUMENTO VARCHAR(20),
  IE VARCHAR(20),
  SERIE VARCHAR(5),
  NUMERO VARCHAR(9));
CREATE INDEX KORVA_NFE.IX_VW_NFE_REFERENCIA2 ON VW_NFE_REFERENCIA2 (ID_NOTA, FONTE, ORDEM);

-- What a return needs of a referenced document that has no key: its issuer's state code, the year and month of
-- issue (YYMM), the recipient's document (as registered) and person type, the registration, the species ("NFP" for a
-- producer invoice) and its origin.
CREATE TABLE KORVA_NFE.VW_DOCUMENTO_REFERENCIADO2 (
  ID_NOTA_FISCAL INTEGER NOT NULL PRIMARY KEY,
  CUF VARCHAR(2),
  AAMM VARCHAR(4),
  DOCUMENTO VARCHAR(20),
  TIPO_PESSOA VARCHAR(1),
  IE VARCHAR(20),
  ESPECIE VARCHAR(5));
