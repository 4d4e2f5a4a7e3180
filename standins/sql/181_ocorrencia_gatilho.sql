-- The database's update of a title when an occurrence of a title-updating type is recorded: a trigger
-- on the occurrences, written for each backend by the stand-in routine.

BEGIN KORVA_FIN.STANDIN_GATILHOS.HISTORICO_OCORRENCIA END
