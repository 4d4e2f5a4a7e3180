/*
 * Supplies the database side of two MDF-e events, closing and driver inclusion. For closing,
 * localEncerramentoMDFe proposes a place, possuiDescarregamentoMDFe tells whether a document backs
 * it, and localDoMunicipioMDFe turns a town from the look-up query into the same structure. For a
 * driver, dadosCondutorMDFe resolves an employee code from its look-up, and gravarCondutorMDFe
 * stores the result with the number from proximaSequenciaCondutorMDFe. Nothing is kept between
 * calls, and no function here commits.
 */
#include "edoc_manager/core/EventosMDFe.h"

#include "edoc_manager/core/Tx2MDFe.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"

namespace korva::edoc_manager {

namespace {

// The placeholder name is fixed here, so each statement using these parameters must write it as
// :ID_MDFE. gravarCondutorMDFe adds its own values to the same set.
db::Params parametroMdfe(int idMdfe)
{
    return db::Params{}.set(QStringLiteral("ID_MDFE"), idMdfe, db::ParamType::Integer);
}

} // namespace

QString dataHoraEventoMDFe(db::Connection &c)
{
    return fiscal::TspdComponent::DataHoraDoServidor(c.serverDateTime());
}

LocalEncerramentoMDFe localEncerramentoMDFe(db::Connection &c, int idMdfe)
{
    // The inner join and the null test skip documents without a town or whose town has no national
    // code. If row 11 has no town and row 10 has one, row 10 decides.
    const db::ResultSet r = c.query(QStringLiteral("SELECT CI.CODIGO_MUNICIPIO_IBGE FROM KORVA_FIS.MDFE_DOCUMENTO D "
                                                   "JOIN KORVA_FIN.CIDADE CI ON CI.ID_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID "
                                                   "WHERE D.ID_MDFE = :ID_MDFE AND CI.CODIGO_MUNICIPIO_IBGE IS NOT NULL "
                                                   "ORDER BY D.ID_MDFE_DOCUMENTO DESC"),
                                    parametroMdfe(idMdfe));
    LocalEncerramentoMDFe local;
    if (!r.isEmpty()) {
        local.codigoMunicipio = r.value(0, 0).toInt();
        // Integer division keeps the state prefix of a seven-digit code: 3550308 / 100000 = 35.
        local.codigoUf = local.codigoMunicipio / 100000;
        return local;
    }
    // Reached only when no document gave a town. Here the state is read from its own column, not
    // derived from the town's code.
    const db::ResultSet e = c.query(
        QStringLiteral("SELECT EMITENTE_UF_CODIGO_IBGE, EMITENTE_MUNICIPIO_CODIGO FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE"), parametroMdfe(idMdfe));
    if (!e.isEmpty()) {
        local.codigoUf = e.value(0, 0).toInt();
        local.codigoMunicipio = e.value(0, 1).toInt();
    }
    // An id without a manifest row leaves both codes at 0.
    return local;
}

bool possuiDescarregamentoMDFe(db::Connection &c, int idMdfe)
{
    // Uses the same join and null test as the first query of localEncerramentoMDFe, so the two
    // agree on whether a document gives the place; change them together.
    return !c.scalar(QStringLiteral("SELECT D.ID_MDFE_DOCUMENTO FROM KORVA_FIS.MDFE_DOCUMENTO D "
                                    "JOIN KORVA_FIN.CIDADE CI ON CI.ID_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID "
                                    "WHERE D.ID_MDFE = :ID_MDFE AND CI.CODIGO_MUNICIPIO_IBGE IS NOT NULL"),
                     parametroMdfe(idMdfe))
                .isNull();
}

QString SQLPesquisaMunicipioEncerramentoMDFe()
{
    // The "Código" column carries ID_CIDADE, the key localDoMunicipioMDFe expects, not the
    // national code.
    return QString::fromUtf8("SELECT CI.ID_CIDADE AS \"Código\", CI.DESCRICAO AS \"Município\", CI.UF AS \"UF\" FROM KORVA_FIN.CIDADE CI "
                             "WHERE CI.CODIGO_MUNICIPIO_IBGE IS NOT NULL ORDER BY CI.DESCRICAO");
}

std::optional<LocalEncerramentoMDFe> localDoMunicipioMDFe(db::Connection &c, int idCidade)
{
    const QVariant ibge = c.scalar(QStringLiteral("SELECT CODIGO_MUNICIPIO_IBGE FROM KORVA_FIN.CIDADE WHERE ID_CIDADE = :CIDADE"),
                                   db::Params{}.set(QStringLiteral("CIDADE"), idCidade, db::ParamType::Integer));
    // An unknown town yields a null scalar and ends here too, as does a code stored as zero or as
    // text that is not a number.
    if (ibge.isNull() || ibge.toInt() <= 0)
        return std::nullopt;
    return LocalEncerramentoMDFe{ibge.toInt() / 100000, ibge.toInt()};
}

QString SQLPesquisaCondutorMDFe()
{
    // The inner join leaves out employees without an entity, which dadosCondutorMDFe could not
    // resolve either. The driver-function condition is applied only in this list.
    return QString::fromUtf8("SELECT F.CODIGO_FUNCIONARIO AS \"Código\", E.CPF_CNPJ AS \"CPF\", E.NOME AS \"Nome\" "
                             "FROM KORVA_RH.FUNCIONARIO F JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
                             "WHERE F.CODIGO_FUNCAO IN (SELECT C.CODIGO_FUNCAO_MOTORISTA FROM KORVA.CONFIG_KORVA C) "
                             "ORDER BY F.CODIGO_FUNCIONARIO");
}

std::optional<CondutorMDFe> dadosCondutorMDFe(db::Connection &c, int codigoFuncionario)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT E.ID_ENTIDADE, E.CPF_CNPJ, E.NOME FROM KORVA_RH.FUNCIONARIO F "
                                                   "JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE WHERE F.CODIGO_FUNCIONARIO = :CODIGO"),
                                    db::Params{}.set(QStringLiteral("CODIGO"), codigoFuncionario, db::ParamType::Integer));
    if (r.isEmpty())
        return std::nullopt;
    return CondutorMDFe{r.value(0, 0).toInt(), r.value(0, 1).toString().trimmed(), r.value(0, 2).toString().trimmed()};
}

int proximaSequenciaCondutorMDFe(db::Connection &c, int idMdfe)
{
    // MAX over no rows is null, hence the COALESCE; with 1 and 2 recorded the result is 3. Nothing
    // is reserved: the number counts as used only once gravarCondutorMDFe has inserted it.
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(SEQUENCIA_EVENTO), 0) + 1 FROM KORVA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = :ID_MDFE"),
                    parametroMdfe(idMdfe))
        .toInt();
}

void gravarCondutorMDFe(db::Connection &c, const CondutorMDFe &condutor, int idMdfe, int sequenciaEvento)
{
    db::Params p = parametroMdfe(idMdfe);
    // The row's key comes from a database sequence and is unrelated to SEQUENCIA_EVENTO, which
    // counts within one manifest.
    p.set(QStringLiteral("ID"), c.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_MDFE_MOTORISTA")), db::ParamType::Integer);
    p.set(QStringLiteral("ENTIDADE"), condutor.idEntidade, db::ParamType::Integer);
    p.set(QStringLiteral("NOME"), condutor.nome, db::ParamType::String);
    p.set(QStringLiteral("CPF"), condutor.cpf, db::ParamType::String);
    p.set(QStringLiteral("SEQUENCIA"), sequenciaEvento, db::ParamType::Integer);
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, ID_ENTIDADE, NOME, CPF, SEQUENCIA_EVENTO) "
                             "VALUES (:ID, :ID_MDFE, :ENTIDADE, :NOME, :CPF, :SEQUENCIA)"),
              p);
}

} // namespace korva::edoc_manager
