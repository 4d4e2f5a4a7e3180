#include "edoc_manager/core/DocumentosGerenciador.h"

#include "edoc/core/SituacaoDocumento.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/db/Connection.h"

#include <QStringList>

namespace korva::edoc_manager {

namespace db = korva::db;

namespace {

struct Familia
{
    const char *tabela;
    const char *chave;
    const char *numero;
    const char *serie;
    const char *situacao;
    const char *valor; // nullptr: the family lists no value
};

const Familia &familia(FamiliaDocumento f)
{
    static const Familia nfe{"KORVA_NFE.NOTA_FISCAL", "ID_NOTA_FISCAL", "NUMERO_DOCUMENTO", "SERIE", "SITUACAO", "VALOR_TOTAL"};
    static const Familia cte{"KORVA_FIS.CTE", "ID_CTE", "NUMERO_DOCUMENTO", "SERIE", "SITUACAO", nullptr};
    static const Familia mdfe{"KORVA_FIS.MDFE", "ID_MDFE", "NUMERO_MDFE", "SERIE", "SITUACAO_MDFE", nullptr};
    switch (f) {
    case FamiliaDocumento::CTe:
        return cte;
    case FamiliaDocumento::MDFe:
        return mdfe;
    case FamiliaDocumento::NFe:
        break;
    }
    return nfe;
}

// The situation's name from the letter, as the situation table names it (our own texts, not input).
QString nomeSituacao(const QString &coluna)
{
    QString sql = QStringLiteral("CASE ") + coluna;
    for (const korva::edoc::SituacaoInfo &s : korva::edoc::TabelaSituacoes())
        sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QString(QLatin1Char(s.letra)), QString::fromUtf8(s.nome));
    return sql + QStringLiteral(" ELSE 'Desconhecida' END");
}

QString colunas(const Familia &f)
{
    return QStringLiteral("%1 AS %2, %3 AS NUMERO_DOCUMENTO, %4 AS SERIE, DATA_EMISSAO, CHAVE_ACESSO, %5 AS SITUACAO, %6 AS SITUACAO_DOCUMENTO%7")
        .arg(QLatin1String(f.chave), QLatin1String(f.chave), QLatin1String(f.numero), QLatin1String(f.serie), QLatin1String(f.situacao),
             nomeSituacao(QLatin1String(f.situacao)),
             f.valor ? QStringLiteral(", %1 AS VALOR_TOTAL").arg(QLatin1String(f.valor)) : QString());
}

} // namespace

QString ColunaChave(FamiliaDocumento f)
{
    return QLatin1String(familia(f).chave);
}

QString SQLDocumentosEmpresa(FamiliaDocumento f)
{
    const Familia &d = familia(f);
    return QStringLiteral("SELECT 0 AS SEL, %1 FROM %2 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY DATA_EMISSAO DESC, %3 DESC")
        .arg(colunas(d), QLatin1String(d.tabela), QLatin1String(d.chave));
}

QString SQLDocumentosSelecionados(FamiliaDocumento f)
{
    const Familia &d = familia(f);
    return QStringLiteral("SELECT CODIGO_EMPRESA, %1 FROM %2 WHERE %3 IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %4 "
                          "AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) ORDER BY DATA_EMISSAO, %5, %6")
        .arg(colunas(d), QLatin1String(d.tabela), QLatin1String(d.chave), QString::number(ChaveSelecao), QLatin1String(d.serie),
             QLatin1String(d.numero));
}

void GravaSelecao(int chave, const QList<qint64> &ids)
{
    // The list is this session's: another clerk's selection under the same key is neither read nor cleared.
    db::Connection &c = korva::globals::DataModule_Library->Database1->connection();
    const db::Params k = db::Params{}.set(QStringLiteral("CHAVE"), chave, db::ParamType::Integer);
    c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR"), k);
    for (const qint64 id : ids) {
        db::Params p = k;
        p.set(QStringLiteral("NUMERO"), id, db::ParamType::Integer);
        c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:CHAVE, :NUMERO, KORVA.PKG_SESSAO.IDENTIFICADOR)"), p);
    }
}

} // namespace korva::edoc_manager
