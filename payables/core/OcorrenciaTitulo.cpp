/*
 * Reads occurrence types from the database, decides how their complement is entered, supplies the
 * SQL of the occurrence rows and guards their insert, save and delete. LeTipoOcorrencia feeds
 * ConfiguraComplemento, which decides the edit's state and default, and also the save and delete
 * checks, which read the type again from the database. A refused check goes through recusa, which
 * aborts, so the code after it relies on the condition having passed. Nothing is kept between
 * calls; state lives in the row and the database. DATA_CRIACAO, stamped on insert, later decides
 * which title-updating occurrence may be deleted.
 */
#include "payables/core/OcorrenciaTitulo.h"

#include "globals/U_KORVA.h"
#include "payables/core/Recusa.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

using namespace korva::globals;

namespace korva::payables {

using db::Params;
using db::ParamType;

using internal::recusa;

bool PermissaoOcorrencia(db::Connection &c, const QVariant &tipo)
{
    return c.scalar(QStringLiteral("SELECT KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:TIPO) FROM DUAL"),
                    Params{}.set(QStringLiteral("TIPO"), tipo.toDouble(), ParamType::Float))
               .toInt()
        == 1;
}

// Fetches the catalogue row and the user's permission in one query. A blank or unknown type
// returns the default struct, with existe and every flag false, so callers test existe before they
// read permitido as a refusal.
TipoOcorrencia LeTipoOcorrencia(db::Connection &c, const QVariant &tipo)
{
    TipoOcorrencia t;
    // Without this guard a blank type would be converted to 0 and looked up as type 0.
    if (tipo.isNull() || tipo.toString().trimmed().isEmpty())
        return t;
    const db::ResultSet r = c.query(QStringLiteral("SELECT TIPO_COMPLEMENTO, DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO, ATUALIZA_TITULO, "
                                                   "       KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) PERMISSAO "
                                                   "  FROM KORVA_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :TIPO"),
                                    Params{}.set(QStringLiteral("TIPO"), tipo.toDouble(), ParamType::Float));
    if (r.isEmpty())
        return t;
    t.existe = true;
    // The column indexes follow the order of the SELECT list above, so a column added or moved
    // there must be matched here. A null flag reads as 0 and therefore as false.
    t.tipoComplemento = r.value(0, 0).toString();
    t.descricao = r.value(0, 1).toString();
    t.campoModificacao = r.value(0, 2).toString();
    t.pedeComplemento = r.value(0, 3).toInt() == 1;
    t.atualizaTitulo = r.value(0, 4).toInt() == 1;
    t.permitido = r.value(0, 5).toInt() == 1;
    return t;
}

QString MensagemSemPermissaoOcorrencia(const QString &usuario, const QString &descricao)
{
    return QStringLiteral("Operação não permitida! Usuário: \"") + usuario + QStringLiteral("\", não tem permissão na oocorrencia a pagar: \"")
        + descricao + QStringLiteral("\".  Por favor, verifique!");
}

// Only computes the settings; the caller applies them to the edit and writes valor when define is
// set. Where nothing is to be typed the value is ".", since Q_HistoricoOcorrenciaBeforePost
// refuses an empty complement for every type.
ComplementoOcorrencia ConfiguraComplemento(const TipoOcorrencia &tipo, const QString &numeroTitulo, const QString &numeroTituloBanco)
{
    ComplementoOcorrencia c;
    if (!tipo.pedeComplemento) {
        c.define = true;
        c.valor = QStringLiteral(".");
        return c; // disabled, menu colour
    }
    // From here on the edit is open on the window colour, and the branches below only change what
    // differs. An unlisted tipoComplemento or campoModificacao leaves it open with no default and
    // no mask.
    c.habilitado = true;
    c.cor = ComplementoOcorrencia::Janela;
    if (tipo.tipoComplemento == QLatin1String("D")) {
        // define stays false for a date, so the user has to type one before the save check accepts
        // the row.
        c.mascara = QStringLiteral("!99/99/0000;0;");
    } else if (tipo.tipoComplemento == QLatin1String("C")) {
        if (tipo.campoModificacao == QLatin1String("U")) {
            // The title's number is only a starting value: the edit stays enabled, and so it does
            // for the bank number below.
            c.define = true;
            c.valor = numeroTitulo;
        } else if (tipo.campoModificacao == QLatin1String("R")) {
            c.define = true;
            c.valor = numeroTituloBanco;
        } else if (tipo.campoModificacao == QLatin1String("G")) {
            c.define = true;
            c.valor = QStringLiteral(".");
            c.habilitado = false;
            c.cor = ComplementoOcorrencia::Botao;
        }
    } else if (tipo.tipoComplemento == QLatin1String("V")) {
        c.define = true;
        c.valor = QStringLiteral(".");
        c.habilitado = false;
    }
    return c;
}

// The LEFT JOINs keep an occurrence in the list even when it has no catalogue type or no logistics
// occurrence. The delete checks read ORIGEM, SEQUENCIAL_NOTA_ENTRADA and ID_OCORRENCIA_LOGISTICA
// from this row, so those columns must stay selected.
QString SQLHistoricoOcorrencia()
{
    return QStringLiteral("SELECT /*PRG #4044*/ H.ID_HISTORICO_OCORRENCIA, H.ID_OCORRENCIA_PAGAR, H.SEQUENCIAL_TITULO_PAGAR, H.SEQUENCIAL_NOTA_ENTRADA, "
                          "       H.DATA, H.USUARIO, H.COMPLEMENTO, H.OBSERVACAO, H.ORIGEM, H.DATA_CRIACAO, "
                          "       O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO, "
                          "       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA "
                          "  FROM KORVA_FIN.HISTORICO_OCORRENCIA H "
                          "  LEFT JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR "
                          "  LEFT JOIN KORVA_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA "
                          " WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar "
                          " ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR, H.ID_HISTORICO_OCORRENCIA");
}

// Writes only columns of the history table itself; the joined columns of the list are left out, as
// are SEQUENCIAL_NOTA_ENTRADA and ORIGEM.
QString SQLInsereOcorrencia()
{
    return QStringLiteral("INSERT /*PRG #4044*/ INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, "
                          "SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO) VALUES (:ID_HISTORICO_OCORRENCIA, "
                          ":ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)");
}

// DATA_CRIACAO is deliberately absent from the SET list here: an edit keeps the creation moment,
// on which the newest-first rule of the delete depends.
QString SQLAlteraOcorrencia()
{
    return QStringLiteral("UPDATE /*PRG #4044*/ KORVA_FIN.HISTORICO_OCORRENCIA SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR, "
                          "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO, COMPLEMENTO = :COMPLEMENTO, "
                          "OBSERVACAO = :OBSERVACAO WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
}

QString SQLExcluiOcorrencia()
{
    return QStringLiteral("DELETE /*PRG #4044*/ FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA");
}

void Q_HistoricoOcorrenciaAfterInsert(dataset::Query &ocorrencia, const dataset::DataSet &titulo)
{
    // The server clock is read once, so both dates come from the same moment. At 14:30, DATA gets
    // that day at 00:00 and DATA_CRIACAO keeps the 14:30.
    const QDateTime agora = ocorrencia.connection().serverDateTime();
    ocorrencia.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA")).SetValue(ProximoSequencial(QStringLiteral("korva_fin.sq_historico_ocorrencia")));
    ocorrencia.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    ocorrencia.FieldByName(QStringLiteral("USUARIO")).SetValue(UsuarioAtual());
    ocorrencia.FieldByName(QStringLiteral("DATA")).SetValue(QDateTime(agora.date(), QTime(0, 0)));
    ocorrencia.FieldByName(QStringLiteral("DATA_CRIACAO")).SetValue(agora);
}

void Q_HistoricoOcorrenciaBeforePost(dataset::Query &ocorrencia, const std::function<void()> &foco)
{
    const TipoOcorrencia tipo = LeTipoOcorrencia(ocorrencia.connection(), ocorrencia.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    // An unknown type also has permitido false, so existe keeps it from being refused here with an
    // empty description in the message.
    if (tipo.existe && !tipo.permitido)
        recusa(MensagemSemPermissaoOcorrencia(UsuarioAtual(), tipo.descricao), core::mtError, foco);
    const dataset::Field &complemento = ocorrencia.FieldByName(QStringLiteral("COMPLEMENTO"));
    if (complemento.IsNull() || complemento.AsString().isEmpty())
        recusa(QStringLiteral("Por Favor informe o Complemento!"), core::mtWarning, foco);
}

void VerificaPermissaoExclusaoOcorrencia(dataset::Query &ocorrencia)
{
    db::Connection &c = ocorrencia.connection();
    // The employee is found by the connection's user name, trimmed and compared without regard to
    // case. A null or 0 right refuses the delete.
    const QVariant permite = c.scalar(QStringLiteral("SELECT PERMITE_EXCLUIR_OCORRENCIA FROM KORVA_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(:U)"),
                                      Params{}.set(QStringLiteral("U"), c.user().trimmed(), ParamType::String));
    if (permite.isNull() || permite.toInt() == 0)
        recusa(QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"), core::mtInformation);
    if (!PermissaoOcorrencia(c, ocorrencia.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value()))
        recusa(QStringLiteral("Operação não permitida! Usuário: \"") + UsuarioAtual()
                   + QStringLiteral("\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"),
               core::mtError);
    const double logistica = ocorrencia.FieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA")).AsFloat();
    if (logistica > 0)
        recusa(QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (")
                   + ocorrencia.FieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA")).AsString()
                   + QStringLiteral("). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."),
               core::mtInformation);
}

void Q_HistoricoOcorrenciaBeforeDelete(dataset::Query &ocorrencia)
{
    // All three marks must be present together; a row that lacks one goes on to the order check.
    if (!ocorrencia.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).IsNull()
        && ocorrencia.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A")
        && ocorrencia.FieldByName(QStringLiteral("OBSERVACAO")).AsString().left(5) == QLatin1String("(CVF)"))
        recusa(QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias Fixo. "
                              "Por favor verifique."),
               core::mtError);
    db::Connection &c = ocorrencia.connection();
    const TipoOcorrencia tipo = LeTipoOcorrencia(c, ocorrencia.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    // Occurrences that do not update the title can be deleted in any order.
    if (!tipo.atualizaTitulo)
        return;
    // The newest creation moment among the title's updating occurrences, the row itself included.
    // With updating rows of 10:00, 11:00 and 12:00, deleting the 11:00 one finds 12:00 and is
    // refused, while the 12:00 one matches and passes. A non-updating row of 13:00 is not counted.
    const QVariant ultima = c.scalar(QStringLiteral("SELECT MAX(H.DATA_CRIACAO) FROM KORVA_FIN.HISTORICO_OCORRENCIA H "
                                                    "  JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR "
                                                    " WHERE H.SEQUENCIAL_TITULO_PAGAR = :K AND O.ATUALIZA_TITULO = 1"),
                                     Params{}.set(QStringLiteral("K"), ocorrencia.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat(),
                                                  ParamType::Float));
    if (!ultima.isNull() && ultima.toDateTime() != ocorrencia.FieldByName(QStringLiteral("DATA_CRIACAO")).AsDateTime())
        recusa(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser excluídas "
                              "de acordo com a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída."),
               core::mtError);
}

} // namespace korva::payables
