-- The fiscal books' parameters of a company as the export of the stored invoice XML reads them: the base
-- folder under which the files are written.

CREATE TABLE KORVA_FIS.PARAMETRO_LIVROS (
  CODIGO_EMPRESA INTEGER NOT NULL PRIMARY KEY,
  CAMINHO_BASE VARCHAR(500));
