-- What the server-mode console writes on an NF-e when the document manager reports its state: who sent it,
-- the authorised XML; and what the ERP's denial package records of a denied NF-e.
ALTER TABLE KORVA_NFE.NOTA_FISCAL ADD COLUMN USUARIO_TRANSMISSAO VARCHAR(30);
ALTER TABLE KORVA_NFE.NOTA_FISCAL ADD COLUMN ARQUIVO_NFE CLOB;
CREATE TABLE KORVA_NFE.NFE_DENEGADA_ERP (
  ID_NOTA_FISCAL INTEGER NOT NULL,
  DATA TIMESTAMP);
