-- Addresses of the tax authority's web services, per document kind, service, state ("AN": the national
-- environment), environment (0 production, 1 homologation) and operation mode. Settings: no address is
-- built into the fiscal kit.
CREATE TABLE KORVA_NFE.SERVIDORES_SEFAZ (
  ID_SERVIDOR_SEFAZ INTEGER NOT NULL PRIMARY KEY,
  DOCUMENTO VARCHAR(5) NOT NULL,
  SERVICO VARCHAR(30) NOT NULL,
  UF VARCHAR(2) NOT NULL,
  AMBIENTE INTEGER NOT NULL,
  MODO VARCHAR(20) NOT NULL,
  ENDERECO VARCHAR(500) NOT NULL,
  CONSTRAINT UK_SERVIDORES_SEFAZ UNIQUE (DOCUMENTO, SERVICO, UF, AMBIENTE, MODO));
